#include "src/util/compress_util.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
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
  return std::string(*path);
}

// A fresh name beside the target, so the final rename stays on one file system.
std::string TemporaryName(const fs::path& target) {
  std::uint8_t random[8];
  if (RAND_bytes(random, sizeof random) != 1) throw util::FileIOError("No temporary name could be drawn.");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix = ".tmp-";
  for (const std::uint8_t b : random) {
    suffix += kDigits[b >> 4];
    suffix += kDigits[b & 0x0F];
  }
  return target.string() + suffix;
}

// Removes the temporary file unless the rename took it.
struct TemporaryFile {
  std::string path;
  bool kept = false;
  ~TemporaryFile() {
    if (!kept) ::unlink(path.c_str());
  }
};

void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the file itself is already on the device
  ::close(fd);
}

}  // namespace

util::Bytes CompressUtil::Compress(std::span<const std::uint8_t> sourceData) { return util::GzipCompress(sourceData); }

util::Bytes CompressUtil::Decompress(std::span<const std::uint8_t> sourceData) {
  return util::GzipDecompress(sourceData);
}

void CompressUtil::Compress(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath) {
  CompressFile(sourcePath, targetPath, true);
}

void CompressUtil::Decompress(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath) {
  CompressFile(sourcePath, targetPath, false);
}

void CompressUtil::CompressFile(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath,
                                bool compress) {
  const std::string source = RequirePath(sourcePath, "sourcePath");
  const std::string target = RequirePath(targetPath, "targetPath");
  util::PosixFile in = util::PosixFile::OpenRead(source, util::PosixFile::Share::ReadOnly);

  // Write where the target really is (through a symbolic link), and refuse a
  // target that is the source itself before anything is written.
  fs::path finalTarget = target;
  struct stat sourceStat {};
  struct stat targetStat {};
  if (::fstat(in.Descriptor(), &sourceStat) != 0) util::ThrowFileError(errno, source);
  const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
  if (targetExists) {
    if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino) {
      throw util::FileIOError("The source and the target are the same file: '" + target + "'.");
    }
    if (S_ISDIR(targetStat.st_mode)) util::ThrowFileError(EISDIR, target);
    std::error_code ec;
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) finalTarget = std::move(resolved);
  }

  TemporaryFile temporary{TemporaryName(finalTarget)};
  util::PosixFile out = [&] {
    try {
      return util::PosixFile::CreateNew(temporary.path, util::PosixFile::Share::None);
    } catch (const util::FileNotFoundError&) {
      throw util::FileNotFoundError(target);
    }
  }();
  if (targetExists) ::fchmod(out.Descriptor(), targetStat.st_mode & 07777);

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
  out.Sync();
  out.Close();
  in.Close();
  if (::rename(temporary.path.c_str(), finalTarget.c_str()) != 0) util::ThrowFileError(errno, target);
  temporary.kept = true;
  SyncDirectory(finalTarget.parent_path());
}
