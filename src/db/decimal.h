#pragma once
// A 128-bit decimal number: a 96-bit unsigned integer, a sign and a power-of-ten
// scale from 0 to 28.

#include <cstdint>
#include <string>
#include <string_view>

class Decimal {
 public:
  static constexpr int MaxScale = 28;

  constexpr Decimal() = default;
  explicit Decimal(int64_t value);
  // Rounded to 15 significant digits, like every conversion from a double;
  // raises std::overflow_error for a value too large, infinite or not a number.
  [[nodiscard]] static Decimal FromDouble(double value);
  // An optional sign, digits and an optional fraction; raises FormatError for
  // anything else and std::overflow_error for a value too large. Digits past
  // the 28th decimal place are rounded off.
  [[nodiscard]] static Decimal Parse(std::string_view text);

  [[nodiscard]] double ToDouble() const;
  // The shortest form that keeps the scale: "-12.50".
  [[nodiscard]] std::string ToString() const;

  [[nodiscard]] bool IsNegative() const { return negative_; }
  [[nodiscard]] int Scale() const { return scale_; }

  // Equal by value: 1.5 equals 1.50.
  bool operator==(const Decimal& other) const;

 private:
  using U128 = unsigned __int128;
  static constexpr U128 kMaxMantissa = (static_cast<U128>(1) << 96) - 1;

  Decimal(U128 mantissa, int scale, bool negative);
  static Decimal FromDigits(std::string_view digits, int exponent, bool negative);

  U128 mantissa_ = 0;
  int scale_ = 0;
  bool negative_ = false;
};
