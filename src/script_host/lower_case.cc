#include "src/script_host/lower_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

std::string ToLowerLocale(const std::string& text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  unicode.toLower(icu::Locale::getDefault());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}
