#pragma once
// Gzip of byte arrays in memory and of files into other files.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "src/util/byte_array.h"

class CompressUtil {
 public:
  CompressUtil() = delete;

  [[nodiscard]] static util::Bytes Compress(std::span<const std::uint8_t> sourceData);
  [[nodiscard]] static util::Bytes Decompress(std::span<const std::uint8_t> sourceData);

  // The target is written under a temporary name and renamed over targetPath
  // only when complete; a failure leaves an existing target as it was. A
  // missing source fails with FileNotFoundError; a source that is the target
  // is refused.
  static void Compress(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath);
  static void Decompress(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath);

 private:
  static constexpr std::size_t BUFFER_SIZE = 1048576;

  static void CompressFile(std::optional<std::string_view> sourcePath, std::optional<std::string_view> targetPath,
                           bool compress);
};
