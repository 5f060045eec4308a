#pragma once
// A file opened for reading by path, with a byte position that can be read
// and set: what scripts hand to HashMd5.SHA256File. It reads and seeks only;
// a file that cannot seek (a pipe, a FIFO) opens, reads, and fails when its
// position or length is asked for.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "src/util/posix_file.h"

namespace util {

class FileStream {
 public:
  // Opens an existing file for reading; the file layer's error otherwise.
  explicit FileStream(const std::string& path);

  [[nodiscard]] bool CanRead() const { return file_.has_value(); }
  [[nodiscard]] bool CanSeek() const { return file_.has_value() && seekable_; }
  [[nodiscard]] std::int64_t Position() const;
  // A negative position fails with ArgumentOutOfRangeError; a position past
  // the end is allowed and reads nothing.
  void SetPosition(std::int64_t position);
  [[nodiscard]] std::int64_t Length() const;
  // Up to `count` bytes into `buffer` from `offset`; 0 at the end.
  std::size_t Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count);
  std::size_t Read(std::span<std::uint8_t> buffer) { return Read(buffer, 0, buffer.size()); }
  // Closing twice is harmless; every other member fails once closed.
  void Close();
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  PosixFile& Open() const;
  void RequireSeek() const;

  std::string path_;
  mutable std::optional<PosixFile> file_;
  bool seekable_ = false;
};

}  // namespace util
