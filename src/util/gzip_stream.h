#pragma once
// Gzip (a deflate stream in a gzip member) over zlib, fed piece by piece.
// The streaming classes hand their output to a sink without a limit of their
// own; the whole-buffer forms never produce more than a byte array can hold.

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <span>

#include "src/util/byte_array.h"

namespace util {

using ByteSink = std::function<void(std::span<const std::uint8_t>)>;

inline constexpr std::uint64_t kMaxGzipOutput = kMaxArrayLength;
inline constexpr std::uint64_t kUnlimitedOutput = UINT64_MAX;

// Compresses at zlib's default level.
class GzipWriter {
 public:
  explicit GzipWriter(ByteSink sink, std::size_t outputChunk = 1 << 20);
  GzipWriter(const GzipWriter&) = delete;
  GzipWriter& operator=(const GzipWriter&) = delete;
  ~GzipWriter();

  void Write(std::span<const std::uint8_t> bytes);
  // Writes the final block and the trailer.
  void Finish();

 private:
  void Run(int flush);

  z_stream zs_{};
  ByteSink sink_;
  Bytes out_;
};

// Decompresses one or more gzip members; data after a member must be another member.
class GzipReader {
 public:
  explicit GzipReader(ByteSink sink, std::size_t outputChunk = 1 << 20, std::uint64_t maxOutput = kUnlimitedOutput);
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;
  ~GzipReader();

  void Write(std::span<const std::uint8_t> bytes);
  // Fails when the data ended inside a member (or held none).
  void Finish();

 private:
  z_stream zs_{};
  ByteSink sink_;
  Bytes out_;
  std::uint64_t total_ = 0;
  std::uint64_t maxOutput_;
  bool inMember_ = false;
  bool sawInput_ = false;
};

// Whole-buffer forms that write straight into the result.
Bytes GzipCompress(std::span<const std::uint8_t> data);
Bytes GzipDecompress(std::span<const std::uint8_t> data, std::uint64_t maxOutput = kMaxGzipOutput);

}  // namespace util
