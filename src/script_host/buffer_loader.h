#pragma once
// Modules held in memory as texts, keyed by the lower-cased joined path.

#include <map>
#include <optional>
#include <string>

#include "platform/script/loader.h"

namespace js_manager_nested {

class BufferLoader : public script::ILoader, public script::IDisposable {
 public:
  // When present and not empty, every path is joined to it before use.
  std::optional<std::string> rootPath;

  // The last text added under a key wins; an absent or empty text reads as no module.
  void AddScript(const std::string& filepath, std::optional<std::string> script);
  bool RemoveScript(const std::string& filepath);

  bool FileExists(const std::string& filepath) override;
  std::optional<std::string> ReadFile(const std::string& filepath, std::string& debugpath) override;
  std::optional<std::string> ReadModule(const std::string& filepath, std::string& debugpath,
                                        script::ModuleSource& source) override {
    source = {script::ModuleSource::Kind::kMemory, {}};
    return ReadFile(filepath, debugpath);
  }
  // Forgets every script; rootPath stays and the loader stays usable.
  void Dispose() override;

 private:
  [[nodiscard]] std::string Combine(const std::string& filepath) const;
  [[nodiscard]] std::string Key(const std::string& filepath) const;

  std::map<std::string, std::optional<std::string>> scripts_;
};

}  // namespace js_manager_nested
