#pragma once
// Process-wide registry of bound classes, enumerations, callback shapes and
// error translators.
// No V8 here (class_info.h has the bindings). Registrations are queued (usually by static objects in *_bind.cc files)
// and run before the next environment is created; every environment gets
// every class registered by then.

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace script {
class ErrorFields;
}

namespace script::detail {

class ClassInfo;

struct CallbackShape {
  std::type_index type;
  std::string name;
};

struct EnumInfo {
  std::string path;
  std::vector<std::pair<std::string, double>> values;
};

// Decorates `fields` and returns true when `error` is of the translator's
// type (see error_translators.h).
using ErrorTranslator = std::function<bool(const std::exception& error, ErrorFields& fields)>;

std::string Demangle(const char* mangled);
// "JsManager.PackageLoader" -> {"JsManager", "PackageLoader"}; dots inside
// generic arguments ("Singleton<JsManager.X>") do not split.
std::vector<std::string> PathSegments(const std::string& path);

class ClassRegistry {
 public:
  static ClassRegistry& Instance();
  ~ClassRegistry();

  // The record of a C++ type, created on first use (registered or not).
  ClassInfo& InfoFor(std::type_index type);
  // Claims `path` for `info`; throws std::logic_error when either is taken.
  void Register(ClassInfo& info, std::string path);
  void AddEnum(EnumInfo info);
  // Whether an enumeration is registered under `path`.
  [[nodiscard]] bool HasEnum(const std::string& path);
  void AddShape(CallbackShape shape);
  void AddTranslator(ErrorTranslator translator);

  void Queue(std::function<void()> registration);

  struct Snapshot {
    std::vector<const ClassInfo*> classes;  // ordered so that owners come before nested names
    std::vector<EnumInfo> enums;
    std::vector<CallbackShape> shapes;      // every shape the bound members use
    std::vector<ErrorTranslator> translators;  // in registration order
    std::size_t infoCount = 0;
  };
  // Runs queued registrations, then returns what is registered; throws
  // std::logic_error when a registration failed (now or before).
  Snapshot Prepare();

 private:
  std::mutex runMu_;  // one Prepare at a time, so none sees half-run registrations
  std::mutex mu_;
  std::vector<std::unique_ptr<ClassInfo>> infos_;
  std::map<std::type_index, ClassInfo*> byType_;
  std::map<std::string, ClassInfo*> byPath_;
  std::vector<EnumInfo> enums_;
  std::vector<CallbackShape> extraShapes_;
  std::vector<ErrorTranslator> translators_;
  std::vector<std::function<void()>> queued_;
  std::string failed_;  // guarded by runMu_
};

template <class T>
ClassInfo& ClassOf() {
  static ClassInfo& info = ClassRegistry::Instance().InfoFor(typeid(T));
  return info;
}

}  // namespace script::detail
