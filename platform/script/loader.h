#pragma once
// The module loader interface a script environment reads its modules through.

#include <optional>
#include <string>

namespace script {

// Where a module's text was found: the debugger names a module read from disk
// by its file's URL, as editors set breakpoints, and the others by names that
// no file shares.
struct ModuleSource {
  enum class Kind { kUnnamed, kFile, kMemory, kBuiltin };
  Kind kind = Kind::kUnnamed;  // kUnnamed: the debug path is the name
  std::string file;            // kFile: the absolute path read
};

class ILoader {
 public:
  virtual ~ILoader() = default;
  // Whether a module exists at `filepath`.
  virtual bool FileExists(const std::string& filepath) = 0;
  // The module text, or nullopt when absent; sets `debugpath` to the path
  // shown in stack traces (and, unless ReadModule says more, the debugger's).
  virtual std::optional<std::string> ReadFile(const std::string& filepath, std::string& debugpath) = 0;
  // ReadFile, telling also where the text came from.
  virtual std::optional<std::string> ReadModule(const std::string& filepath, std::string& debugpath,
                                                ModuleSource& source) {
    source = {};
    return ReadFile(filepath, debugpath);
  }
};

// Implemented by loaders that hold something to release.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

}  // namespace script
