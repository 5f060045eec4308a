#pragma once
// The module loader interface a script environment reads its modules through.

#include <optional>
#include <string>

namespace script {

class ILoader {
 public:
  virtual ~ILoader() = default;
  // Whether a module exists at `filepath`.
  virtual bool FileExists(const std::string& filepath) = 0;
  // The module text, or nullopt when absent; sets `debugpath` to the path
  // reported to the debugger and shown in stack traces.
  virtual std::optional<std::string> ReadFile(const std::string& filepath, std::string& debugpath) = 0;
};

// Implemented by loaders that hold something to release.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

}  // namespace script
