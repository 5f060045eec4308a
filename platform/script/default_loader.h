#pragma once
// The loader that serves the bridge's own bootstrap modules from resources
// built into the program; it knows no other module.

#include "platform/script/loader.h"

namespace script {

class DefaultLoader : public ILoader {
 public:
  bool FileExists(const std::string& filepath) override;
  // `debugpath` is the path as asked.
  std::optional<std::string> ReadFile(const std::string& filepath, std::string& debugpath) override;
  std::optional<std::string> ReadModule(const std::string& filepath, std::string& debugpath,
                                        ModuleSource& source) override {
    source = {ModuleSource::Kind::kBuiltin, {}};
    return ReadFile(filepath, debugpath);
  }
};

}  // namespace script
