#include "src/db/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "src/db/db_errors.h"

namespace {

[[noreturn]] void TooLarge() { throw std::overflow_error("Value was either too large or too small for a Decimal."); }

}  // namespace

Decimal::Decimal(U128 mantissa, int scale, bool negative)
    : mantissa_(mantissa), scale_(scale), negative_(negative && mantissa != 0) {}

Decimal::Decimal(int64_t value) {
  negative_ = value < 0;
  mantissa_ = negative_ ? static_cast<U128>(-(value + 1)) + 1 : static_cast<U128>(value);
}

// value = (digits as an integer) * 10^exponent; digits hold no sign.
Decimal Decimal::FromDigits(std::string_view digits, int exponent, bool negative) {
  // Places past the 28th decimal are rounded off, half away from zero.
  bool roundUp = false;
  if (exponent < -MaxScale) {
    const size_t drop = static_cast<size_t>(-MaxScale - exponent);
    if (drop > digits.size()) return Decimal();
    roundUp = digits[digits.size() - drop] >= '5';
    digits = digits.substr(0, digits.size() - drop);
    exponent = -MaxScale;
  }
  U128 m = 0;
  for (char c : digits) {
    m = m * 10 + static_cast<U128>(c - '0');
    if (m > kMaxMantissa) TooLarge();
  }
  if (roundUp && ++m > kMaxMantissa) TooLarge();
  for (int i = 0; i < exponent; ++i) {
    m *= 10;
    if (m > kMaxMantissa) TooLarge();
  }
  return Decimal(m, exponent < 0 ? -exponent : 0, negative);
}

Decimal Decimal::FromDouble(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 7.9228162514264338e28) TooLarge();
  if (value == 0) return Decimal();
  char buf[40];
  // d.dddddddddddddde±x: 15 significant digits.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  const int exponent = std::atoi(p + 1) - 14;
  // Trailing zeros carry no value; dropping them keeps the scale small.
  size_t keep = digits.size();
  int shift = 0;
  while (keep > 1 && digits[keep - 1] == '0' && exponent + shift < 0) {
    --keep;
    ++shift;
  }
  return FromDigits(std::string_view(digits).substr(0, keep), exponent + shift, value < 0);
}

Decimal Decimal::Parse(std::string_view text) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  std::string digits;
  int fractionDigits = 0;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      if (point) ++fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty() || pos != text.size()) {
    throw FormatError("The input string '" + std::string(text) + "' was not in a correct format.");
  }
  // Leading zeros would only count against the 96 bits.
  const size_t first = digits.find_first_not_of('0');
  return FromDigits(first == std::string::npos ? std::string_view("0") : std::string_view(digits).substr(first),
                    -fractionDigits, negative);
}

double Decimal::ToDouble() const { return std::strtod(ToString().c_str(), nullptr); }

std::string Decimal::ToString() const {
  std::string digits;
  U128 m = mantissa_;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  if (scale_ > 0) {
    if (digits.size() <= static_cast<size_t>(scale_)) digits.insert(0, static_cast<size_t>(scale_) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(scale_), ".");
  }
  return negative_ ? "-" + digits : digits;
}

bool Decimal::operator==(const Decimal& other) const {
  if (mantissa_ == 0 && other.mantissa_ == 0) return true;
  if (negative_ != other.negative_) return false;
  // Trailing zeros of the fraction do not change the value.
  auto normal = [](U128 m, int s) {
    while (s > 0 && m % 10 == 0) {
      m /= 10;
      --s;
    }
    return std::pair<U128, int>(m, s);
  };
  return normal(mantissa_, scale_) == normal(other.mantissa_, other.scale_);
}
