#pragma once
// The code modules loaded in the process and the types they carry, looked up
// by full type name. The host finds the bindings' generated callback-shape
// registration this way: the first module, in load order, that has the type
// wins; a type is a set of named static routines that take an environment.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace script {

class JsEnv;

using StaticRoutine = std::function<void(JsEnv&)>;

struct CodeType {
  std::string fullName;
  std::map<std::string, StaticRoutine> staticMethods;

  // The public static routine of that name, or nullopt.
  [[nodiscard]] std::optional<StaticRoutine> FindStaticMethod(const std::string& name) const;
};

struct CodeModule {
  std::string name;
  std::vector<CodeType> types;
};

class CodeModules {
 public:
  static CodeModules& Instance();

  // Appends a module (load order); a module of the same name is replaced in place.
  void Add(CodeModule module);
  // Removes the module and hands it back (nullopt when absent).
  std::optional<CodeModule> Remove(const std::string& name);
  // The type from the first module that has it, or nullopt.
  [[nodiscard]] std::optional<CodeType> FindType(const std::string& fullName) const;
  [[nodiscard]] std::vector<std::string> ModuleNames() const;

 private:
  CodeModules();
  mutable std::mutex mu_;
  std::vector<CodeModule> modules_;
};

// The full type name of the bindings' generated registration of callback
// shapes, and its routine's name.
inline constexpr const char* kCallbackShapeRegistrationType = "ScriptBindings.CallbackShapes";
inline constexpr const char* kCallbackShapeRegistrationMethod = "AutoUsing";

// Registers with `env` every callback shape that bound members take or
// return, plus those added with RegisterCallbackShape<Sig>() at start-up.
// This is the routine the bindings' code module carries.
void RegisterBoundCallbackShapes(JsEnv& env);

}  // namespace script
