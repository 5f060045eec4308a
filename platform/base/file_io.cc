#include "platform/base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace base {

namespace fs = std::filesystem;

void ThrowFileError(const std::string& what, const fs::path& path, int code) {
  throw FileError(what + " " + path.string() + ": " + std::strerror(code), code);
}

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Reads an open regular file whole; `size` is what fstat saw, a hint only,
// since the file may still grow or shrink while it is read.
std::string ReadOpen(int fd, const fs::path& path, std::size_t size, std::size_t limit) {
  std::string bytes;
  bytes.resize(size < limit ? size : limit);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() >= limit) {
        // Grown past the limit while being read, or exactly at it: one byte more tells which.
        char probe;
        const ssize_t n = ::read(fd, &probe, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowFileError("cannot read", path, errno);
        if (n == 0) return bytes;
        throw FileError(path.string() + " is larger than " + std::to_string(limit) + " bytes", EFBIG);
      }
      bytes.resize(std::min(limit, bytes.size() + kChunk));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("cannot read", path, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

std::optional<std::string> Read(const fs::path& path, std::size_t limit, bool missingIsError) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    const int err = errno;
    if (!missingIsError && (err == ENOENT || err == ENOTDIR)) return std::nullopt;
    ThrowFileError("cannot open", path, err);
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) ThrowFileError("cannot inspect", path, errno);
  if (!S_ISREG(st.st_mode)) throw FileError(path.string() + " is not a regular file", EINVAL);
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > limit) {
    throw FileError(path.string() + " is larger than " + std::to_string(limit) + " bytes", EFBIG);
  }
  return ReadOpen(fd.Get(), path, size, limit);
}

}  // namespace

std::string ReadWhole(const fs::path& path, std::size_t limit) { return *Read(path, limit, true); }

std::optional<std::string> ReadWholeIfExists(const fs::path& path, std::size_t limit) {
  return Read(path, limit, false);
}

void WriteAll(int fd, std::span<const char> bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("cannot write", path, errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

void SyncFolder(const fs::path& folder) {
  UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) (void)::fsync(fd.Get());
}

Replacement::Replacement(fs::path target, unsigned mode) : target_(std::move(target)) {
  // A name of this write's own beside the target, opened exclusively, so that
  // writers never share a temporary file; open() applies the umask to `mode`.
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = (target_.parent_path() / TemporaryPrefix(target_)).string();
    for (int i = 0; i < 12; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    fd_.Reset(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode)));
    if (fd_) {
      temp_ = std::move(name);
      return;
    }
    if (errno != EEXIST) break;
  }
  ThrowFileError("cannot create a temporary file beside", target_, errno);
}

Replacement::~Replacement() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void Replacement::Write(std::span<const char> bytes) { WriteAll(fd_.Get(), bytes, temp_); }

std::string Replacement::TemporaryPrefix(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

void Replacement::Commit(Durability durability) {
  const bool synced = durability == Durability::Synced;
  if (synced && ::fsync(fd_.Get()) != 0) ThrowFileError("cannot sync", temp_, errno);
  if (::close(fd_.Release()) != 0) ThrowFileError("cannot close", temp_, errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) ThrowFileError("cannot rename a file onto", target_, errno);
  temp_.clear();
  if (synced) SyncFolder(target_.parent_path());
}

void ReplaceWhole(const fs::path& target, std::string_view bytes, unsigned mode, Durability durability) {
  Replacement file(target, mode);
  file.Write(bytes);
  file.Commit(durability);
}

}  // namespace base
