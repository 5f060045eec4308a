#pragma once
// Built-in text resources, read by relative path (the name includes any
// extension, e.g. "Javascript/update.js") from the resources folder.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class ResourceStore {
 public:
  explicit ResourceStore(std::filesystem::path root) : root_(std::move(root)) {}

  // The file's text, or nullopt when there is no such resource. Paths that are
  // empty, absolute or climb out of the folder ("..") name no resource.
  [[nodiscard]] std::optional<std::string> LoadText(const std::string& path) const;
  [[nodiscard]] const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace engine
