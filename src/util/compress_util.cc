#include "src/util/compress_util.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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

std::string RandomSuffix() {
  std::uint8_t random[8];
  if (RAND_bytes(random, sizeof random) != 1) throw util::FileIOError("No temporary name could be drawn.");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix = ".tmp-";
  for (const std::uint8_t b : random) {
    suffix += kDigits[b >> 4];
    suffix += kDigits[b & 0x0F];
  }
  return suffix;
}

// Where the whole result is made before the target is touched: beside the
// target, so that it can be renamed into place, or else in the scratch folder
// (the system's temporary folder when none is given), readable only by the
// user. It is removed unless the rename took it.
struct Scratch {
  std::optional<util::PosixFile> file;
  std::string path;
  bool besideTarget = false;

  // `besideMode`: an existing target may be more private than a new file
  // would be, so its content-to-be is the user's alone until it takes the
  // target's place.
  Scratch(const std::string& target, const fs::path& scratchFolder, unsigned besideMode) {
    path = target + RandomSuffix();
    try {
      file.emplace(util::PosixFile::CreateNew(path, util::PosixFile::Share::None, besideMode));
      besideTarget = true;
      return;
    } catch (const util::FileNotFoundError&) {
      // No folder for the target: it cannot be made either.
      throw util::FileNotFoundError(target);
    } catch (const util::FileIOError&) {  // NOLINT(bugprone-empty-catch): a folder we may not write; try the next
    }
    const fs::path folder = scratchFolder.empty() ? fs::temp_directory_path() : scratchFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    path = (folder / ("compress" + RandomSuffix())).string();
    file.emplace(util::PosixFile::CreateNew(path, util::PosixFile::Share::None, 0600));
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    file.reset();
    if (!path.empty()) ::unlink(path.c_str());
  }
};

void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the file itself is already on the device
  ::close(fd);
}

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
bool TakeOnTheTarget(const util::PosixFile& out, const struct stat& target) {
  struct stat st {};
  if (::fstat(out.Descriptor(), &st) != 0) return false;
  if (st.st_gid != target.st_gid && ::fchown(out.Descriptor(), static_cast<uid_t>(-1), target.st_gid) != 0) {
    return false;
  }
  // After the group: a change of group may clear the set-id bits.
  return ::fchmod(out.Descriptor(), target.st_mode & 07777) == 0;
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
  util::PosixFile& out = *scratch.file;
  const util::ByteSink write = [&out](std::span<const std::uint8_t> bytes) { out.WriteAll(bytes); };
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

  if (scratch.besideTarget && RenameKeepsTheTarget(target) && (!targetExists || TakeOnTheTarget(out, targetStat))) {
    out.Sync();
    out.Close();
    if (::rename(scratch.path.c_str(), target.c_str()) != 0) util::ThrowFileError(errno, target);
    scratch.path.clear();
    SyncDirectory(fs::path(target).parent_path());
    return;
  }

  // The target itself, opened for writing: created or truncated, and whatever
  // it is (a link, a file with other names, a device) it stays.
  util::PosixFile written = util::PosixFile::OpenWrite(target, util::PosixFile::Share::None);
  out.Rewind();
  for (std::size_t got; (got = out.Read(buffer)) > 0;) written.WriteAll({buffer.data(), got});
  if (written.IsRegular()) written.Sync();
  written.Close();
}
