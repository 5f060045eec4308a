#pragma once
// The script byte buffer: a host byte array and the count of bytes in use.
// It reaches scripts as an ArrayBuffer of `Count` bytes over the array's own
// memory (no copy), so writes on either side are seen by the other. Never
// resize an array while scripts may hold a buffer over it.

#include <cstdint>
#include <memory>
#include <vector>

namespace script {

using Bytes = std::vector<std::uint8_t>;
using ByteArray = std::shared_ptr<Bytes>;

struct ArrayBuffer {
  ByteArray Bytes;
  std::int32_t Count = 0;

  // A buffer over the whole array (an absent array gives count 0).
  static ArrayBuffer Over(ByteArray bytes) {
    const auto count = bytes ? static_cast<std::int32_t>(bytes->size()) : 0;
    return ArrayBuffer{std::move(bytes), count};
  }
};

}  // namespace script
