/*
 * Moves bytes between script buffers and host byte arrays, either by sharing one array or by
 * copying into a new one. ToBytes and ToBuffer share, so a write through either side shows in the
 * other; Copy, Create and Connect return arrays independent of their inputs. Bad arguments throw
 * before any result is made.
 */
#include "src/util/buffer_util.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxArray = util::kMaxArrayLength;

}  // namespace

util::ByteArray BufferUtil::ToBytes(const std::optional<script::ArrayBuffer>& buffer) {
  if (!buffer) throw util::ArgumentNullError("buffer");
  return buffer->Bytes;
}

script::ArrayBuffer BufferUtil::ToBuffer(const util::ByteArray& bytes) {
  if (bytes && bytes->size() > kMaxArray) {
    throw util::ArgumentOutOfRangeError("bytes", "The array is too large for a buffer.");
  }
  return script::ArrayBuffer::Over(bytes);
}

util::ByteArray BufferUtil::Copy(const util::ByteArray& bytes, std::int32_t offset, std::int32_t length) {
  const util::Bytes& source = util::Require(bytes, "bytes");
  if (offset < 0) throw util::ArgumentOutOfRangeError("offset", "The offset must not be negative.");
  if (length < 0) throw util::ArgumentOutOfRangeError("length", "The length must not be negative.");
  const std::size_t start = static_cast<std::size_t>(offset);
  const std::size_t count = static_cast<std::size_t>(length);
  // The start is tested first so that the subtraction cannot wrap, and the two numbers are never
  // added. With 10 bytes, offset 8 and length 3 fail because 3 > 2, while offset 10 and length 0
  // give an empty array.
  if (start > source.size() || count > source.size() - start) {
    throw util::ArgumentOutOfRangeError("length", "The offset and length reach past the end of the array.");
  }
  const auto from = source.begin() + static_cast<std::ptrdiff_t>(start);
  return std::make_shared<util::Bytes>(from, from + static_cast<std::ptrdiff_t>(count));
}

script::ArrayBuffer BufferUtil::Copy(const std::optional<script::ArrayBuffer>& buffer, std::int32_t offset,
                                     std::int32_t length) {
  if (!buffer) throw util::ArgumentNullError("buffer");
  // A buffer that is present but has no array fails in the array form, which names "bytes" rather
  // than "buffer".
  return ToBuffer(Copy(buffer->Bytes, offset, length));
}

util::ByteArray BufferUtil::Create(std::int32_t size) {
  if (size < 0) throw util::ArgumentOutOfRangeError("size", "The size must not be negative.");
  return std::make_shared<util::Bytes>(static_cast<std::size_t>(size));
}

util::ByteArray BufferUtil::Connect(const util::ByteArray& first, const util::ByteArray& second) {
  const util::Bytes& a = util::Require(first, "first");
  const util::Bytes& b = util::Require(second, "second");
  // Capping b's size keeps the subtraction from wrapping. If b is already at the limit, the room
  // left is 0 and a single byte in a is refused.
  if (a.size() > kMaxArray - std::min(b.size(), kMaxArray)) {
    throw util::ArgumentOutOfRangeError("second", "The joined array would be too large.");
  }
  auto out = std::make_shared<util::Bytes>();
  out->reserve(a.size() + b.size());
  out->insert(out->end(), a.begin(), a.end());
  out->insert(out->end(), b.begin(), b.end());
  return out;
}
