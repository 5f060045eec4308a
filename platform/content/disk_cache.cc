/*
 * Keeps downloaded bundles as files in one folder and accepts their bytes only when they match the
 * catalog. Store and Read both take the path from PathOf, which refuses unsuitable names, and both
 * run Check on the bytes. Digest and file errors are rethrown as ContentError, so callers handle
 * one type. No index is held in memory: each query asks the file system.
 */
#include "platform/content/disk_cache.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/base/digest.h"
#include "platform/base/file_io.h"
#include "platform/base/hex.h"
#include "platform/content/errors.h"

namespace content {

namespace fs = std::filesystem;

namespace {

// Compares the size first, which costs nothing and gives a clearer message for a truncated bundle;
// the hash is computed only for bytes of the right length.
void Check(const Bundle& bundle, std::string_view bytes) {
  if (bytes.size() != bundle.size) {
    throw ContentError("bundle '" + bundle.name + "' has " + std::to_string(bytes.size()) + " bytes, the catalog says " +
                       std::to_string(bundle.size));
  }
  // A plain text comparison, so the catalog's hash must be in lowercase, as Sha256Hex writes it.
  if (Sha256Hex(bytes) != bundle.sha256) {
    throw ContentError("bundle '" + bundle.name + "' does not match its SHA-256 in the catalog");
  }
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  try {
    base::Digest digest(base::DigestAlgorithm::Sha256);
    digest.Update(bytes);
    return base::ToHex(digest.Finish(), base::HexCase::Lower);
  } catch (const base::DigestError& e) {
    throw ContentError(e.what());
  }
}

std::string ReadRegularFile(const fs::path& path, std::size_t max_bytes) {
  try {
    return base::ReadWhole(path, max_bytes);
  } catch (const base::FileError& e) {
    // Worded as every content failure names a file: what, then why.
    const int code = e.Code();
    // These two codes get their own wording because strerror would say something like "Invalid
    // argument" for a folder, which does not tell the reader what is wrong with the path.
    const std::string why = code == EINVAL ? "not a regular file"
                            : code == EFBIG ? "it is longer than " + std::to_string(max_bytes) + " bytes"
                                            : std::strerror(code);
    throw ContentError("cannot read " + path.string() + ": " + why);
  }
}

fs::path DiskCache::PathOf(std::string_view name) const {
  if (!IsSafeBundleName(name)) {
    throw ContentError("refused bundle name '" + std::string(name) + "': it could name a file outside the cache folder");
  }
  return folder_ / std::string(name);
}

bool DiskCache::Contains(const Bundle& bundle) const {
  std::error_code ec;
  const fs::path path = PathOf(bundle.name);
  // The error code is tested last because file_size can still fail after the first test, for
  // instance when the file is removed in between. The contents are not hashed here; Read does
  // that.
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bundle.size && !ec;
}

void DiskCache::Store(const Bundle& bundle, std::string_view bytes) const {
  const fs::path target = PathOf(bundle.name);
  // Checked before anything touches the disk, so a mismatched download does not even create the
  // folder.
  Check(bundle, bytes);
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) throw ContentError("cannot create the cache folder " + folder_.string() + ": " + ec.message());
  try {
    // Unsynced: every read checks the file against the catalog, so a crash
    // can cost a download, never a wrong byte.
    base::Replacement file(target);
    file.Write(bytes);
    file.Commit(base::Durability::Unsynced);
  } catch (const base::FileError& e) {
    throw ContentError("cannot store bundle '" + bundle.name + "': " + e.what());
  }
}

std::string DiskCache::Read(const Bundle& bundle) const {
  const fs::path path = PathOf(bundle.name);
  std::error_code ec;
  // Thrown outside the try block, so a bundle that was never stored is not reported as removed.
  if (!fs::exists(path, ec)) throw ContentError("bundle '" + bundle.name + "' is not in the cache");
  std::string bytes;
  try {
    // One read of the size the catalog gives, and one hash of what was read.
    bytes = ReadRegularFile(path, bundle.size);
    Check(bundle, bytes);
  } catch (const ContentError& e) {
    std::error_code ignored;
    // A failed read ends here as well as a mismatch. Once the file is gone, Contains returns false
    // and the bundle can be downloaded again. An error from the removal is ignored so that the
    // first cause reaches the caller.
    fs::remove(path, ignored);
    throw ContentError(std::string(e.what()) + "; the cached file was removed");
  }
  return bytes;
}

}  // namespace content
