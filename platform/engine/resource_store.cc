#include "platform/engine/resource_store.h"

#include "platform/base/file_io.h"

namespace engine {

std::optional<std::string> ResourceStore::LoadText(const std::string& path) const {
  if (path.empty() || root_.empty()) return std::nullopt;
  const std::filesystem::path rel(path);
  if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
  }
  const auto full = root_ / rel;
  try {
    return base::ReadWholeIfExists(full);
  } catch (const base::FileError&) {
    // A folder, a device or an unreadable file is no resource either.
    return std::nullopt;
  }
}

}  // namespace engine
