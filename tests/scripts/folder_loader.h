#pragma once
// A module loader over a folder of the script-level tests, optionally in
// front of the bridge's built-in modules (for environments made without a
// loader chain).

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/file_io.h"
#include "platform/script/default_loader.h"

namespace script_test {

class FolderLoader : public script::ILoader {
 public:
  explicit FolderLoader(std::filesystem::path root, bool withBuiltins = false)
      : root_(std::move(root)), withBuiltins_(withBuiltins) {}

  bool FileExists(const std::string& path) override {
    return (withBuiltins_ && builtin_.FileExists(path)) || std::filesystem::is_regular_file(root_ / path);
  }
  std::optional<std::string> ReadFile(const std::string& path, std::string& debugpath) override {
    if (withBuiltins_ && builtin_.FileExists(path)) return builtin_.ReadFile(path, debugpath);
    debugpath = (root_ / path).string();
    try {
      return base::ReadWholeIfExists(root_ / path);
    } catch (const base::FileError&) {
      return std::nullopt;
    }
  }

 private:
  std::filesystem::path root_;
  bool withBuiltins_;
  script::DefaultLoader builtin_;
};

}  // namespace script_test
