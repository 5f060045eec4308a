#pragma once
// Base64 as scripts see it: standard alphabet, "=" padding, no line breaks,
// and strict on input (no white space, no missing or misplaced padding).

#include <span>
#include <string>
#include <string_view>

#include "src/util/byte_array.h"

namespace util {

std::string ToBase64(std::span<const std::uint8_t> bytes);

// Throws Base64FormatError for anything but strict Base64.
Bytes FromBase64(std::string_view text);

}  // namespace util
