/*
 * Reads a file through one owned descriptor and turns system failures into file errors. Reads,
 * seeks and length queries first pass Open, which fails once Close has emptied the optional; those
 * that need a position also pass RequireSeek. No position is stored here: Position and SetPosition
 * ask the descriptor each time.
 */
#include "src/util/file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "src/util/util_errors.h"

namespace util {

FileStream::FileStream(const std::string& path) : path_(path), file_(PosixFile::OpenRead(path, PosixFile::Share::Any)) {
  struct stat st {};
  if (::fstat(file_->Descriptor(), &st) != 0) ThrowFileError(errno, path_);
  // A directory opens for reading but holds no bytes to read.
  if (S_ISDIR(st.st_mode)) throw FileIOError("Access to the path '" + ShownPath(path_) + "' is denied.");
  // Moving by 0 changes nothing, but it fails on a pipe or FIFO.
  seekable_ = ::lseek(file_->Descriptor(), 0, SEEK_CUR) >= 0;
}

PosixFile& FileStream::Open() const {
  if (!file_) throw FileIOError("Cannot access a closed file.");
  return *file_;
}

void FileStream::RequireSeek() const {
  Open();
  if (!seekable_) throw FileIOError("The stream of '" + ShownPath(path_) + "' does not support seeking.");
}

std::int64_t FileStream::Position() const {
  RequireSeek();
  const off_t at = ::lseek(file_->Descriptor(), 0, SEEK_CUR);
  if (at < 0) ThrowFileError(errno, path_);
  return at;
}

void FileStream::SetPosition(std::int64_t position) {
  RequireSeek();
  if (position < 0) throw ArgumentOutOfRangeError("value", "The position cannot be negative.");
  if (::lseek(file_->Descriptor(), static_cast<off_t>(position), SEEK_SET) < 0) ThrowFileError(errno, path_);
}

std::int64_t FileStream::Length() const {
  RequireSeek();
  struct stat st {};
  if (::fstat(file_->Descriptor(), &st) != 0) ThrowFileError(errno, path_);
  return st.st_size;
}

std::size_t FileStream::Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) {
  PosixFile& file = Open();
  // Subtracting keeps a huge count from wrapping past the check: with 10 bytes and offset 4, a
  // count of 7 fails against 6.
  if (offset > buffer.size() || count > buffer.size() - offset) {
    throw ArgumentOutOfRangeError("count", "The range is outside the buffer.");
  }
  return file.Read(buffer.subspan(offset, count));
}

void FileStream::Close() {
  if (!file_) return;
  // Emptied before closing, so if the close throws, the stream already counts as closed.
  PosixFile file = std::move(*file_);
  file_.reset();
  file.Close();
}

}  // namespace util
