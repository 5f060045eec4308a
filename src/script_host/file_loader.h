#pragma once
// Modules read from files at the unchanged path (relative to the working directory).

#include <optional>
#include <string>

#include "platform/script/loader.h"

namespace js_manager_nested {

class FileLoader : public script::ILoader {
 public:
  bool FileExists(const std::string& filepath) override;
  // UTF-8 unless a byte-order mark names another Unicode encoding.
  std::optional<std::string> ReadFile(const std::string& filepath, std::string& debugpath) override;
  // The source is the file's absolute path, its links resolved.
  std::optional<std::string> ReadModule(const std::string& filepath, std::string& debugpath,
                                        script::ModuleSource& source) override;
};

}  // namespace js_manager_nested
