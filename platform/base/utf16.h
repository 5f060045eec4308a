#pragma once
// Conversions between the host's UTF-8 texts and the UTF-16 that V8's
// inspector and Java speak, through ICU. Each ill-formed sequence (an
// unpaired surrogate included) becomes U+FFFD, so the result is always
// well-formed.

#include <string>
#include <string_view>

namespace base {

[[nodiscard]] std::u16string Utf16FromUtf8(std::string_view utf8);
[[nodiscard]] std::string Utf8FromUtf16(std::u16string_view utf16);

}  // namespace base
