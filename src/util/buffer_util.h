#pragma once
// Conversions between script byte buffers and host byte arrays, and copies,
// new arrays and joins of host byte arrays. Lengths and offsets are 32-bit,
// as scripts give them; every range is checked before anything is copied.

#include <cstdint>
#include <optional>

#include "src/util/byte_array.h"

class BufferUtil {
 public:
  BufferUtil() = delete;

  // The buffer's own array (not a copy; the count is not applied).
  static util::ByteArray ToBytes(const std::optional<script::ArrayBuffer>& buffer);
  // A buffer over the same array with count = its length; none gives an empty buffer.
  static script::ArrayBuffer ToBuffer(const util::ByteArray& bytes);
  // `length` bytes of `bytes` from `offset`, in a new array.
  static util::ByteArray Copy(const util::ByteArray& bytes, std::int32_t offset, std::int32_t length);
  // The same copy of the buffer's array (from its start, count not applied), as a new buffer.
  static script::ArrayBuffer Copy(const std::optional<script::ArrayBuffer>& buffer, std::int32_t offset,
                                  std::int32_t length);
  static util::ByteArray Create(std::int32_t size);
  static util::ByteArray Connect(const util::ByteArray& first, const util::ByteArray& second);
};
