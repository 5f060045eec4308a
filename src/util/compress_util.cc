#include "src/util/compress_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/base/file_io.h"
#include "src/util/gzip_stream.h"
#include "src/util/posix_file.h"

namespace {

namespace fs = std::filesystem;

std::string RequirePath(std::optional<std::string_view> path, const char* paramName) {
  if (!path) throw util::ArgumentNullError(paramName);
  if (path->empty()) throw util::FileIOError("The path is empty.");
  // The system would name the file by the text before a U+0000.
  if (util::HasNul(*path)) throw util::FileNotFoundError(std::string(*path));
  return std::string(*path);
}

// Where the whole result is made before the target is touched: beside the
// target, under a hidden name of its own, so that it can be renamed into
// place, or else in the scratch folder (the system's temporary folder when
// none is given), readable only by the user, never renamed from there. It is
// removed unless the rename took it. Its failures are the file layer's.
class Scratch {
 public:
  // `besideMode`: an existing target may be more private than a new file
  // would be, so its content-to-be is the user's alone until it takes the
  // target's place.
  Scratch(const std::string& target, const fs::path& scratchFolder, unsigned besideMode) : target_(target) {
    try {
      file_.emplace(target, besideMode);
      besideTarget_ = true;
      return;
    } catch (const base::FileError& e) {
      // No folder for the target: it cannot be made either.
      if (e.Code() == ENOENT) throw util::FileNotFoundError(target);
      // Otherwise a folder we may not write: the scratch folder is tried.
    }
    const fs::path folder = scratchFolder.empty() ? fs::temp_directory_path() : scratchFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    try {
      file_.emplace(folder / "compress", 0600);
    } catch (const base::FileError& e) {
      util::ThrowFileError(e.Code(), folder.string());
    }
  }

  [[nodiscard]] bool BesideTarget() const { return besideTarget_; }
  [[nodiscard]] int Descriptor() const { return file_->Descriptor(); }

  void Write(std::span<const std::uint8_t> bytes) {
    try {
      file_->Write(std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const base::FileError& e) {
      util::ThrowFileError(e.Code(), file_->TemporaryPath().string());
    }
  }

  // Puts the result in the target's place, durably.
  void RenameOverTarget() {
    try {
      file_->Commit(base::Durability::Synced);
    } catch (const base::FileError& e) {
      util::ThrowFileError(e.Code(), target_);
    }
  }

  // Up to out.size() bytes of the result from `offset`; 0 at its end.
  [[nodiscard]] std::size_t ReadAt(std::span<std::uint8_t> out, off_t offset) const {
    for (;;) {
      const ssize_t n = ::pread(Descriptor(), out.data(), out.size(), offset);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) util::ThrowFileError(errno, file_->TemporaryPath().string());
    }
  }

 private:
  std::string target_;
  std::optional<base::Replacement> file_;
  bool besideTarget_ = false;
};

// A finished result may be renamed over the target only where that changes
// nothing but the content: no target at all, or a plain file of one link
// that the user owns and may write, with no extended attributes (access
// lists, labels) that a new file would not have. Anything else (a link, a
// file with other names, a device, a file the user may not write) is opened
// and written.
bool RenameKeepsTheTarget(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid() ||
      ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return false;
  }
  const ssize_t attributes = ::llistxattr(target.c_str(), nullptr, 0);
  return attributes == 0 || (attributes < 0 && errno == ENOTSUP);
}

// Gives the finished result the target's group and mode; false when the
// group cannot be given (the user is not in it), and the target must then be
// written in place.
bool TakeOnTheTarget(int out, const struct stat& target) {
  struct stat st {};
  if (::fstat(out, &st) != 0) return false;
  if (st.st_gid != target.st_gid && ::fchown(out, static_cast<uid_t>(-1), target.st_gid) != 0) return false;
  // After the group: a change of group may clear the set-id bits.
  return ::fchmod(out, target.st_mode & 07777) == 0;
}

}  // namespace

util::Bytes CompressUtil::Compress(std::span<const std::uint8_t> sourceData) { return util::GzipCompress(sourceData); }

util::Bytes CompressUtil::Decompress(std::span<const std::uint8_t> sourceData) {
  return util::GzipDecompress(sourceData);
}

void CompressUtil::Compress(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath,
                            const std::filesystem::path& scratchFolder) {
  CompressFile(sourcePath, targetPath, scratchFolder, true);
}

void CompressUtil::Decompress(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath,
                              const std::filesystem::path& scratchFolder) {
  CompressFile(sourcePath, targetPath, scratchFolder, false);
}

void CompressUtil::CompressFile(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath,
                                const std::filesystem::path& scratchFolder, bool compress) {
  const std::string source = RequirePath(sourcePath, "sourcePath");
  const std::string target = RequirePath(targetPath, "targetPath");
  util::PosixFile in = util::PosixFile::OpenRead(source, util::PosixFile::Share::ReadOnly);

  // Refuse a target that is the source itself (under any name) before anything is written.
  struct stat sourceStat {};
  struct stat targetStat {};
  if (::fstat(in.Descriptor(), &sourceStat) != 0) util::ThrowFileError(errno, source);
  const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
  if (targetExists) {
    if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino) {
      throw util::FileIOError("The source and the target are the same file: '" + target + "'.");
    }
    if (S_ISDIR(targetStat.st_mode)) util::ThrowFileError(EISDIR, target);
  }

  // The whole result first: a failure up to here leaves the target as it was.
  Scratch scratch(target, scratchFolder, targetExists ? 0600 : 0666);
  const util::ByteSink write = [&scratch](std::span<const std::uint8_t> bytes) { scratch.Write(bytes); };
  util::Bytes buffer(BUFFER_SIZE);
  if (compress) {
    util::GzipWriter gzip(write, BUFFER_SIZE);
    for (std::size_t got; (got = in.Read(buffer)) > 0;) gzip.Write({buffer.data(), got});
    gzip.Finish();
  } else {
    util::GzipReader gunzip(write, BUFFER_SIZE);
    for (std::size_t got; (got = in.Read(buffer)) > 0;) gunzip.Write({buffer.data(), got});
    gunzip.Finish();
  }
  in.Close();

  if (scratch.BesideTarget() && RenameKeepsTheTarget(target) &&
      (!targetExists || TakeOnTheTarget(scratch.Descriptor(), targetStat))) {
    scratch.RenameOverTarget();
    return;
  }

  // The target itself, opened for writing: created or truncated, and whatever
  // it is (a link, a file with other names, a device) it stays.
  util::PosixFile written = util::PosixFile::OpenWrite(target, util::PosixFile::Share::None);
  off_t at = 0;
  for (std::size_t got; (got = scratch.ReadAt(buffer, at)) > 0; at += static_cast<off_t>(got)) {
    written.WriteAll({buffer.data(), got});
  }
  if (written.IsRegular()) written.Sync();
  written.Close();
}
