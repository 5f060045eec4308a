#pragma once
// Bytes as hexadecimal text, two digits a byte.

#include <cstdint>
#include <span>
#include <string>

namespace base {

enum class HexCase { Upper, Lower };

[[nodiscard]] std::string ToHex(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Upper);

}  // namespace base
