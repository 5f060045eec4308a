#include <gtest/gtest.h>

#include <string>

#include "platform/base/utf16.h"

namespace {

using namespace std::string_literals;

// Both directions over the texts that take different paths: plain ASCII, a
// non-ASCII unit at either end of an ASCII text, U+0000, the last one-byte
// and first two-byte characters, a pair outside the BMP.
TEST(Utf16, ConvertsEveryCharacterBothWays) {
  const struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"token-secret", "token-secret"},
      {u"a\0b"s, "a\0b"s},
      {u"\u007F\u0080", "\x7F\xC2\x80"},
      {u"plain text then \u00E9", "plain text then \xC3\xA9"},
      {u"\u20AC then plain text", "\xE2\x82\xAC then plain text"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::Utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
    EXPECT_EQ(base::Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
  }
}

TEST(Utf16, IllFormedSequencesBecomeTheReplacementCharacter) {
  EXPECT_EQ(base::Utf8FromUtf16(u"a\xD800z"s), "a\xEF\xBF\xBDz");
  EXPECT_EQ(base::Utf16FromUtf8("a\xFFz"), u"a\uFFFDz");
}

}  // namespace
