#pragma once
// What the binding layer knows of one host class: its script name and the
// members scripts can reach. Filled once by a registration, then read-only
// and shared by every environment on every thread.

#include <v8.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/script/class_registry.h"

namespace script {
class EnvState;
}

namespace script::detail {

// One script-callable member: a method, a constructor, a getter or a setter.
class CallableBinding {
 public:
  CallableBinding(std::string name, std::string where) : name_(std::move(name)), where_(std::move(where)) {}
  virtual ~CallableBinding() = default;
  virtual void Call(const v8::FunctionCallbackInfo<v8::Value>& info) const = 0;

  // The name in "invalid arguments to <name>".
  [[nodiscard]] const std::string& name() const { return name_; }
  // The host's description of where a host exception was thrown.
  [[nodiscard]] const std::string& where() const { return where_; }

 private:
  std::string name_;
  std::string where_;
};

struct MethodBinding {
  std::string name;
  std::unique_ptr<CallableBinding> call;
};

struct AccessorBinding {
  std::string name;
  std::unique_ptr<CallableBinding> getter;
  std::unique_ptr<CallableBinding> setter;  // null: read-only
};

struct ConstantBinding {
  std::string name;
  std::function<v8::Local<v8::Value>(EnvState&)> make;
};

// Element access by index for host collections (list[i], array[i]).
class IndexerBinding {
 public:
  virtual ~IndexerBinding() = default;
  virtual void Get(std::uint32_t index, const v8::PropertyCallbackInfo<v8::Value>& info) const = 0;
  virtual void Set(std::uint32_t index, v8::Local<v8::Value> value,
                   const v8::PropertyCallbackInfo<v8::Value>& info) const = 0;
};

// Where the members of a class may run (engine classes: on the engine's main
// thread). Elsewhere a call throws Error("<Class>.<member>" + refusal) and
// runs nothing; the members named in `anywhere` run on every thread.
struct CallGuard {
  bool (*allowed)() noexcept = nullptr;
  std::string refusal;
  std::vector<std::string> anywhere;
};

struct BaseEdge {
  const class ClassInfo* base;
  void* (*upcast)(void*);
};

class ClassInfo {
 public:
  ClassInfo(std::type_index type, std::string typeName, std::size_t id)
      : type(type), typeName(std::move(typeName)), id(id) {}

  const std::type_index type;
  const std::string typeName;  // the C++ name, for messages
  const std::size_t id;        // index of per-environment caches

  std::string path;  // script name, dotted for nesting: "JsManager.PackageLoader"
  bool registered = false;
  std::vector<BaseEdge> bases;  // the first registered one is the prototype parent
  std::unique_ptr<CallableBinding> constructor;  // null: every construction is refused
  std::vector<MethodBinding> methods;
  std::vector<MethodBinding> staticMethods;
  std::vector<AccessorBinding> properties;
  std::vector<AccessorBinding> staticProperties;
  std::vector<ConstantBinding> constants;
  std::unique_ptr<IndexerBinding> indexer;
  std::vector<CallbackShape> shapes;  // callback shapes its members take or return
  std::shared_ptr<const CallGuard> guard;  // null: members run on every thread

  [[nodiscard]] std::string ConstructorName() const { return path + " constructor"; }
};

}  // namespace script::detail
