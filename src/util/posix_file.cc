#include "src/util/posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "src/util/util_errors.h"

namespace util {

void ThrowFileError(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      throw FileNotFoundError(path);
    case EACCES:
    case EPERM:
      throw FileIOError("Permission denied: '" + path + "'.");
    case EWOULDBLOCK:
      throw FileIOError("The file '" + path + "' is locked by another holder.");
    default:
      throw FileIOError(std::string(std::strerror(err)) + " : '" + path + "'");
  }
}

namespace {

void RequireName(const std::string& path) {
  if (path.empty()) throw FileIOError("The path is empty.");
  if (HasNul(path)) throw FileNotFoundError(path);
}

}  // namespace

PosixFile PosixFile::OpenRead(const std::string& path, Share share) {
  RequireName(path);
  // Non-blocking so that opening a FIFO with no writer cannot hang the caller;
  // it has no effect on regular files.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowFileError(errno, path);
  PosixFile file(fd, path);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.Lock(share);
  return file;
}

PosixFile PosixFile::OpenWrite(const std::string& path, Share share) {
  RequireName(path);
  // Non-blocking so that a FIFO without a reader fails instead of hanging;
  // truncating only under the lock, so a holder that refuses us keeps its content.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) ThrowFileError(errno, path);
  PosixFile file(fd, path);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.Lock(share);
  if (file.IsRegular() && ::ftruncate(fd, 0) != 0) ThrowFileError(errno, path);
  return file;
}

PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
}

void PosixFile::Lock(Share share) {
  if (share == Share::Any) return;
  const int op = (share == Share::ReadOnly ? LOCK_SH : LOCK_EX) | LOCK_NB;
  if (::flock(fd_, op) != 0) ThrowFileError(errno, path_);
}

std::size_t PosixFile::Read(std::span<std::uint8_t> out) {
  for (;;) {
    const ssize_t got = ::read(fd_, out.data(), out.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) ThrowFileError(errno, path_);
  }
}

void PosixFile::WriteAll(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, path_);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
}

void PosixFile::Sync() {
  if (::fsync(fd_) != 0) ThrowFileError(errno, path_);
}

bool PosixFile::IsRegular() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

void PosixFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) ThrowFileError(errno, path_);
}

}  // namespace util
