#pragma once
// Host byte arrays as scripts hold them: shared, so a buffer and whoever
// holds its array see the same bytes.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/script/array_buffer.h"
#include "src/util/util_errors.h"

namespace util {

using Bytes = std::vector<std::uint8_t>;
// The bridge's host byte array: a shared handle, absent when null.
using ByteArray = script::ByteArray;
static_assert(std::is_same_v<ByteArray, std::shared_ptr<Bytes>>);

// The array behind a required argument; absent fails with an absent-argument error.
inline Bytes& Require(const ByteArray& bytes, const char* paramName) {
  if (!bytes) throw ArgumentNullError(paramName);
  return *bytes;
}

}  // namespace util
