#pragma once
// Gzip of byte arrays in memory and of files into other files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "src/util/byte_array.h"

class CompressUtil {
 public:
  CompressUtil() = delete;

  [[nodiscard]] static util::Bytes Compress(std::span<const std::uint8_t> sourceData);
  [[nodiscard]] static util::Bytes Decompress(std::span<const std::uint8_t> sourceData);

  // The whole result is made in a temporary file first, so a failure leaves
  // an existing target as it was. It is then renamed over a target that is
  // absent or a plain file of one link that the user owns and may write,
  // taking on its group and mode. Any other target (a link, a file with
  // other names or extended attributes, a device, a group the user cannot
  // give) is opened for writing, created or truncated, and the result copied
  // in, so it stays what it is.
  // A missing source, or a path holding U+0000, fails with FileNotFoundError;
  // a source that is the target is refused.
  // `scratchFolder` holds the result while it is made when the target's own
  // folder cannot (scripts: the data folder); empty, the system's temporary folder.
  static void Compress(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath,
                       const std::filesystem::path& scratchFolder = {});
  static void Decompress(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath,
                         const std::filesystem::path& scratchFolder = {});

 private:
  static constexpr std::size_t BUFFER_SIZE = 1048576;

  static void CompressFile(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath,
                           const std::filesystem::path& scratchFolder, bool compress);
};
