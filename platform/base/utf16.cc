#include "platform/base/utf16.h"

#include <unicode/ustring.h>

#include <limits>
#include <stdexcept>

namespace base {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

void RequireLength(std::size_t length) {
  if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) / 3) {
    throw std::length_error("the text is too long to convert");
  }
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  RequireLength(utf8.size());
  // A byte never gives more than one UTF-16 unit.
  std::u16string out(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), kReplacement, nullptr, &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("UTF-8 to UTF-16 failed: ") + u_errorName(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  // Most texts that cross are ASCII: each unit is its own byte, and the
  // result is made at its size (short ones need no allocation).
  char16_t any = 0;  // every unit's bits, in one pass the compiler can vectorize
  for (const char16_t u : utf16) any |= u;
  if (any < 0x80) return std::string(utf16.begin(), utf16.end());  // each unit narrowed to its byte
  RequireLength(utf16.size());
  // A unit never gives more than three bytes (a pair gives four for two).
  std::string out(utf16.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                     reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()), kReplacement,
                     nullptr, &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("UTF-16 to UTF-8 failed: ") + u_errorName(status));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace base
