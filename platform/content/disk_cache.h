#pragma once
// The cache folder of downloaded bundles. A bundle is stored only once its
// size and SHA-256 match the catalog's, through a temporary file in the
// folder that is then renamed over the final name, so a reader never sees a
// partial file. Safe from any thread (each call works on its own files).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/content/catalog.h"

namespace content {

// Lowercase hexadecimal SHA-256 of `bytes`.
[[nodiscard]] std::string Sha256Hex(std::string_view bytes);

// The bytes of the regular file at `path`. Throws ContentError naming the
// path for anything else (a folder, a device, a pipe), for a file longer
// than `max_bytes`, and for a failed read.
[[nodiscard]] std::string ReadRegularFile(const std::filesystem::path& path, std::size_t max_bytes);

class DiskCache {
 public:
  explicit DiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }
  // The cache file of `name`. Throws ContentError for a name that could name
  // anything but a file directly inside the folder.
  [[nodiscard]] std::filesystem::path PathOf(std::string_view name) const;
  // Whether the bundle is cached (its file has the catalog's size).
  [[nodiscard]] bool Contains(const Bundle& bundle) const;
  // Checks `bytes` against the bundle and stores them. Throws ContentError
  // for a mismatch or a failed write, leaving no file behind.
  void Store(const Bundle& bundle, std::string_view bytes) const;
  // The cached bundle's bytes, checked again; a file that no longer matches
  // is removed and ContentError thrown.
  [[nodiscard]] std::string Read(const Bundle& bundle) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace content
