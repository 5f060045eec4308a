/*
 * Gives each engine object its id at construction and turns run-time type information into short
 * class names.
 */
#include "platform/engine/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/engine.h"

namespace engine {

namespace {
std::int64_t NewId() {
  Engine* e = Engine::Current();
  return e ? e->NextInstanceId() : 0;
}
}  // namespace

Object::Object(std::string name) : instance_id_(NewId()), name_(std::move(name)) {}

Object::~Object() = default;

std::string Object::GetName() const { return name_; }

void Object::SetName(std::string name) { name_ = std::move(name); }

std::string UnqualifiedTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  // Drop namespaces (template arguments' namespaces stay as written).
  const auto last_scope = name.rfind("::", name.find('<'));
  // In "engine::Box<ns::Item>" the '<' is at 11, so the backward search from there finds the "::"
  // at 6 and the result is "Box<ns::Item>".
  return last_scope == std::string::npos ? name : name.substr(last_scope + 2);
}

// Object is polymorphic, so this names the most derived class, except inside a constructor or
// destructor, where it names the class being run.
std::string Object::TypeName() const { return UnqualifiedTypeName(typeid(*this)); }

}  // namespace engine
