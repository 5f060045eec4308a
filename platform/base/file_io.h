#pragma once
// Whole-file reads and durable whole-file replacement, the one way every
// layer reads a file at once and puts a new one in place.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/unique_fd.h"

namespace base {

// A failed file operation: what was tried on which path, and the system's
// reason. `Code()` is the errno value (0 where the refusal is ours).
class FileError : public std::runtime_error {
 public:
  FileError(std::string message, int code) : std::runtime_error(std::move(message)), code_(code) {}
  [[nodiscard]] int Code() const { return code_; }

 private:
  int code_;
};

// Throws FileError "<what> <path>: <strerror(code)>".
[[noreturn]] void ThrowFileError(const std::string& what, const std::filesystem::path& path, int code);

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The whole content of a regular file. Refuses anything else (a folder, a
// device, a pipe) and a file larger than `limit` bytes, before reading it.
[[nodiscard]] std::string ReadWhole(const std::filesystem::path& path, std::size_t limit = kNoLimit);

// As ReadWhole, but nothing when no file is at the path.
[[nodiscard]] std::optional<std::string> ReadWholeIfExists(const std::filesystem::path& path,
                                                           std::size_t limit = kNoLimit);

// Writes every byte, retrying short writes and interruptions.
void WriteAll(int fd, std::span<const char> bytes, const std::filesystem::path& path);

// Makes a folder's entries (a rename into it) durable; best effort, since the
// files themselves are already on the device.
void SyncFolder(const std::filesystem::path& folder);

// Whether a replacement survives a crash of the machine, not only of the
// process: Synced writes the file and its folder through to the device;
// Unsynced is for files whose every read checks them (a crash may then cost
// the file, never hand out a wrong one).
enum class Durability { Synced, Unsynced };

// A new file made beside its target under a hidden temporary name of its own
// (TemporaryPrefix() and random letters) and written whole; Commit() renames
// it over the target atomically, so a reader sees either the old file or the
// whole new one. Dropped without Commit(), the temporary file is removed.
class Replacement {
 public:
  // `mode`: the new file's permission bits (before the umask).
  explicit Replacement(std::filesystem::path target, unsigned mode = 0644);
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement();

  void Write(std::span<const char> bytes);
  void Write(std::string_view bytes) { Write(std::span<const char>(bytes.data(), bytes.size())); }
  void Commit(Durability durability = Durability::Synced);

  // What the temporary files of `target` start with: a process that died
  // mid-write leaves one behind.
  [[nodiscard]] static std::string TemporaryPrefix(const std::filesystem::path& target);

  // Open for reading too, so that what was written can be read back before the commit.
  [[nodiscard]] int Descriptor() const { return fd_.Get(); }
  [[nodiscard]] const std::filesystem::path& TemporaryPath() const { return temp_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  UniqueFd fd_;
};

// Replaces (or creates) `target` with `bytes` through a Replacement.
void ReplaceWhole(const std::filesystem::path& target, std::string_view bytes, unsigned mode = 0644,
                  Durability durability = Durability::Synced);

}  // namespace base
