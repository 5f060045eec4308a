#include "platform/engine/resource_store.h"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> ResourceStore::LoadText(const std::string& path) const {
  if (path.empty() || root_.empty()) return std::nullopt;
  const std::filesystem::path rel(path);
  if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
  }
  const auto full = root_ / rel;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
  std::ifstream in(full, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace engine
