/*
 * Holds an ordered, mutex-guarded list of named modules and finds types in it by full name. The
 * process-wide instance starts with the bindings' own module, so that one is searched first unless
 * it is removed. Lookups hand out copies.
 */
#include "platform/script/code_modules.h"

#include <algorithm>

namespace script {

std::optional<StaticRoutine> CodeType::FindStaticMethod(const std::string& name) const {
  auto it = staticMethods.find(name);
  if (it == staticMethods.end()) return std::nullopt;
  return it->second;
}

CodeModules::CodeModules() {
  // The bindings' code module: its generated type registers every callback shape.
  modules_.push_back(CodeModule{
      "script_bindings",
      {CodeType{kCallbackShapeRegistrationType, {{kCallbackShapeRegistrationMethod, &RegisterBoundCallbackShapes}}}}});
}

CodeModules& CodeModules::Instance() {
  static CodeModules modules;
  return modules;
}

void CodeModules::Add(CodeModule module) {
  std::lock_guard lock(mu_);
  for (auto& m : modules_) {
    // Replacing in place keeps the module's position, and with it its precedence in FindType.
    if (m.name == module.name) {
      m = std::move(module);
      return;
    }
  }
  modules_.push_back(std::move(module));
}

std::optional<CodeModule> CodeModules::Remove(const std::string& name) {
  std::lock_guard lock(mu_);
  auto it = std::find_if(modules_.begin(), modules_.end(), [&](const CodeModule& m) { return m.name == name; });
  if (it == modules_.end()) return std::nullopt;
  // Moved out before the erase, which would destroy it.
  CodeModule out = std::move(*it);
  modules_.erase(it);
  return out;
}

// Returning a copy lets the caller run the type's routines without holding the lock, even after
// the module is removed or replaced.
std::optional<CodeType> CodeModules::FindType(const std::string& fullName) const {
  std::lock_guard lock(mu_);
  for (const auto& m : modules_) {
    for (const auto& t : m.types) {
      if (t.fullName == fullName) return t;
    }
  }
  return std::nullopt;
}

std::vector<std::string> CodeModules::ModuleNames() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (const auto& m : modules_) out.push_back(m.name);
  return out;
}

}  // namespace script
