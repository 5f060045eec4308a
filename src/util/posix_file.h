#pragma once
// An open file descriptor that closes itself, with the sharing the helpers ask
// for expressed as advisory locks (the file layer here has no sharing modes).
// Descriptors are never inherited by child processes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace util {

class PosixFile {
 public:
  enum class Share {
    Any,       // no lock
    ReadOnly,  // shared lock: refused while someone holds the file exclusively
    None,      // exclusive lock
  };

  // Every path is refused with FileNotFoundError when it holds a U+0000: the
  // system would name the file by the text before it.

  // Opens an existing file for reading; FileNotFoundError when there is none.
  static PosixFile OpenRead(const std::string& path, Share share);
  // Opens a file for writing, creating it when it does not exist and, once
  // the lock is held, truncating it when it is a regular file. Whatever the
  // path names (a link, a device) stays what it is.
  static PosixFile OpenWrite(const std::string& path, Share share);

  PosixFile(PosixFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }
  PosixFile& operator=(PosixFile&&) = delete;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  ~PosixFile();

  // Up to out.size() bytes; 0 at the end of the file.
  std::size_t Read(std::span<std::uint8_t> out);
  void WriteAll(std::span<const std::uint8_t> bytes);
  // Writes the content through to the storage device.
  void Sync();
  [[nodiscard]] bool IsRegular() const;
  // Closes now, reporting a failure that a destructor could not.
  void Close();

  [[nodiscard]] int Descriptor() const { return fd_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  void Lock(Share share);

  int fd_;
  std::string path_;
};

// Whether a path holds a U+0000, which no file name can.
[[nodiscard]] inline bool HasNul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// The file layer's error for errno `err` on `path`.
[[noreturn]] void ThrowFileError(int err, const std::string& path);

}  // namespace util
