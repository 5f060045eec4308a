#include "platform/content/disk_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/base/file_io.h"
#include "platform/content/errors.h"

namespace content {

namespace fs = std::filesystem;

namespace {

void Check(const Bundle& bundle, std::string_view bytes) {
  if (bytes.size() != bundle.size) {
    throw ContentError("bundle '" + bundle.name + "' has " + std::to_string(bytes.size()) + " bytes, the catalog says " +
                       std::to_string(bundle.size));
  }
  if (Sha256Hex(bytes) != bundle.sha256) {
    throw ContentError("bundle '" + bundle.name + "' does not match its SHA-256 in the catalog");
  }
}

std::string TempName(std::string_view name) {
  static std::atomic<std::uint64_t> counter{0};
  return ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" + std::string(name);
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw ContentError("SHA-256 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

std::string ReadRegularFile(const fs::path& path, std::size_t max_bytes) {
  try {
    return base::ReadWhole(path, max_bytes);
  } catch (const base::FileError& e) {
    // Worded as every content failure names a file: what, then why.
    const int code = e.Code();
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
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bundle.size && !ec;
}

void DiskCache::Store(const Bundle& bundle, std::string_view bytes) const {
  const fs::path target = PathOf(bundle.name);
  Check(bundle, bytes);
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) throw ContentError("cannot create the cache folder " + folder_.string() + ": " + ec.message());
  const fs::path temp = folder_ / TempName(bundle.name);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw ContentError("cannot write " + temp.string() + ": " + std::strerror(errno));
  const auto fail = [&](const std::string& what) {
    const int err = errno;
    ::close(fd);
    fs::remove(temp, ec);
    throw ContentError("cannot write bundle '" + bundle.name + "': " + what + ": " + std::strerror(err));
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write");
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    fs::remove(temp, ec);
    throw ContentError("cannot write bundle '" + bundle.name + "': close: " + std::strerror(err));
  }
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw ContentError("cannot store bundle '" + bundle.name + "': " + ec.message());
  }
}

std::string DiskCache::Read(const Bundle& bundle) const {
  const fs::path path = PathOf(bundle.name);
  std::error_code ec;
  if (!fs::exists(path, ec)) throw ContentError("bundle '" + bundle.name + "' is not in the cache");
  std::string bytes;
  try {
    // One read of the size the catalog gives, and one hash of what was read.
    bytes = ReadRegularFile(path, bundle.size);
    Check(bundle, bytes);
  } catch (const ContentError& e) {
    std::error_code ignored;
    fs::remove(path, ignored);
    throw ContentError(std::string(e.what()) + "; the cached file was removed");
  }
  return bytes;
}

}  // namespace content
