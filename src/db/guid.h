#pragma once
// A 16-byte identifier with a 36-character text form.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Guid {
 public:
  // The all-zero identifier.
  constexpr Guid() = default;
  explicit constexpr Guid(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}
  // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by hyphens,
  // optionally in braces, either letter case; raises FormatError otherwise.
  [[nodiscard]] static Guid Parse(std::string_view text);

  // The bytes in the order the text form shows them.
  [[nodiscard]] constexpr const std::array<uint8_t, 16>& Bytes() const { return bytes_; }
  // Lowercase "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
  [[nodiscard]] std::string ToString() const;

  constexpr bool operator==(const Guid&) const = default;

 private:
  std::array<uint8_t, 16> bytes_{};
};
