#pragma once
// The class templates and constructors of one environment's bound classes,
// built once per class from the registry's snapshot. Used on the
// environment's thread only.

#include <v8.h>

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/script/class_info.h"
#include "platform/script/class_registry.h"

namespace script {
class EnvState;
}

namespace script::detail {

class TemplateCache {
 public:
  // Takes the classes of `snapshot` as this environment's bound classes.
  void Bind(const ClassRegistry::Snapshot& snapshot);
  [[nodiscard]] bool IsBound(const ClassInfo& cls) const { return cls.id < bound_.size() && bound_[cls.id]; }
  [[nodiscard]] const std::vector<const ClassInfo*>& classes() const { return classes_; }
  // The bound class of a C++ type, or null.
  [[nodiscard]] const ClassInfo* ByType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
  }
  // The first bound base: the prototype parent.
  [[nodiscard]] const ClassInfo* ParentOf(const ClassInfo& cls) const;

  // The class's template, built on first use (with its parent's).
  v8::Local<v8::FunctionTemplate> TemplateFor(EnvState& st, const ClassInfo& cls);
  // The class's constructor function in the current context, made on first
  // use (with its template); its prototype is the parent's constructor, so
  // statics are inherited.
  v8::Local<v8::Function> ConstructorOf(EnvState& st, const ClassInfo& cls);
  // A new object of the class, its constructor made first, so that the
  // object's `constructor` is one that ClassOfConstructor knows.
  v8::MaybeLocal<v8::Object> NewInstance(EnvState& st, const ClassInfo& cls);
  // The bound class whose constructor `value` is, or null; a constructor not
  // made yet cannot be a script's value.
  [[nodiscard]] const ClassInfo* ClassOfConstructor(v8::Isolate* isolate, v8::Local<v8::Value> value) const;
  // Releases every handle (scopes entered).
  void Clear();

 private:
  std::vector<char> bound_;
  std::vector<const ClassInfo*> classes_;
  std::unordered_map<std::type_index, const ClassInfo*> byType_;
  std::vector<v8::Global<v8::FunctionTemplate>> templates_;
  std::vector<v8::Global<v8::Function>> constructors_;
  // Kept once a class's constructor is made: a wrapper per call asks for
  // neither the template nor the constructor again.
  std::vector<v8::Global<v8::ObjectTemplate>> instances_;
};

}  // namespace script::detail
