#pragma once
// Host byte arrays as scripts hold them: shared, so a buffer and whoever
// holds its array see the same bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/script/array_buffer.h"
#include "src/util/util_errors.h"

namespace util {

using Bytes = script::Bytes;
// The bridge's host byte array: a shared handle, absent when null.
using ByteArray = script::ByteArray;
static_assert(std::is_same_v<ByteArray, std::shared_ptr<Bytes>>);

// The longest host byte array: its length is a 32-bit signed count.
inline constexpr std::size_t kMaxArrayLength = 0x7FFFFFFF;

// Refuses a result of `length` bytes that no byte array could hold.
inline void RequireArrayLength(std::size_t length, const char* paramName) {
  if (length > kMaxArrayLength) {
    throw ArgumentOutOfRangeError(paramName, "The result would be longer than a byte array can be.");
  }
}

// The array behind a required argument; absent fails with an absent-argument error.
inline Bytes& Require(const ByteArray& bytes, const char* paramName) {
  if (!bytes) throw ArgumentNullError(paramName);
  return *bytes;
}

}  // namespace util
