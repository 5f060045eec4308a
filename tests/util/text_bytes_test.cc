// Byte forms of texts, and strict Base64.
#include <gtest/gtest.h>

#include "src/util/base64.h"
#include "src/util/text_bytes.h"
#include "tests/util/util_test_support.h"

namespace {

using util_test::Bytes;

// The view may point into the TextBytes temporary, so it is copied into a string before that
// object goes away.
std::string Fixed(std::string_view text) { return std::string(util::TextBytes(text).View()); }

// Joins the pieces again, so the chunked path can be held to the same expected text as Fixed.
std::string Chunked(std::string_view text) {
  std::string out;
  util::ForEachTextChunk(text, [&out](std::span<const std::uint8_t> p) { out.append(p.begin(), p.end()); });
  return out;
}

struct TextCase {
  const char* name;
  std::string text;      // as the bridge may hand it over
  std::string expected;  // well-formed UTF-8
  // Counted after repair: a character outside the BMP counts 2 and a replacement counts 1. The
  // "mixed" text is 1 + 1 + 2 = 4.
  std::size_t utf16;
};

// Unpaired surrogates arrive in their three-byte form (ED A0..BF xx).
const TextCase kTexts[] = {
    {"ascii", "abc", "abc", 3},
    {"mixed", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 4},
    {"lone high surrogate", "a\xED\xA0\x80z", "a\xEF\xBF\xBDz", 3},
    {"lone low surrogate", "\xED\xB0\x80", "\xEF\xBF\xBD", 1},
    {"pair in three-byte halves", "\xED\xA0\xBD\xED\xB8\x80", "\xF0\x9F\x98\x80", 2},
    {"low then high", "\xED\xB8\x80\xED\xA0\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
    {"stray continuation", "x\x80y", "x\xEF\xBF\xBDy", 3},
    {"truncated sequence at end", "ab\xE2\x82", "ab\xEF\xBF\xBD", 3},
    {"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
};

TEST(TextBytes, ReplacesUnpairedSurrogatesAndIllFormedBytes) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fixed(c.text), c.expected);
    EXPECT_EQ(Chunked(c.text), c.expected);
    // Takes the unrepaired text, so the count must follow the same replacement rules as the two
    // conversions above.
    EXPECT_EQ(util::Utf16Length(c.text), c.utf16);
  }
}

TEST(TextBytes, WellFormedTextIsViewedNotCopied) {
  const std::string text = "plain \xC3\xA9 text";
  const util::TextBytes bytes(text);
  // Equal pointers show that no copy was made, so the source text has to outlive the TextBytes
  // object.
  EXPECT_EQ(bytes.View().data(), text.data());
}

TEST(TextBytes, LongTextsArriveInOrderAcrossPieces) {
  // Multi-byte characters straddle the piece boundaries; a bad byte sits deep inside.
  std::string text;
  // Seven rounds add 3 + 6 * 2 = 15 bytes, about 107,000 in total.
  for (int i = 0; i < 50000; ++i) text += (i % 7 == 0) ? "\xE2\x82\xAC" : "ab";
  std::string expected = text;
  // 100001 is 11 past a multiple of 15, which falls between two "ab" pairs. The bad byte therefore
  // splits no character and costs exactly one replacement.
  text.insert(100001, "\xFF");
  expected.insert(100001, "\xEF\xBF\xBD");
  std::size_t pieces = 0;
  std::string out;
  util::ForEachTextChunk(text, [&](std::span<const std::uint8_t> p) {
    ++pieces;
    out.append(p.begin(), p.end());
  });
  EXPECT_EQ(out, expected);
  EXPECT_GT(pieces, 2u);
}

TEST(TextFromUtf8, DecodesAndReplacesEachMaximalBadSubsequence) {
  EXPECT_EQ(util::TextFromUtf8(util_test::ToBytes("h\xC3\xA9llo")), "h\xC3\xA9llo");
  // A surrogate's three-byte form is not UTF-8: each byte is replaced.
  EXPECT_EQ(util::TextFromUtf8(util_test::ToBytes("\xED\xA0\x80")), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  // A valid start cut short is replaced as a whole, by one U+FFFD.
  EXPECT_EQ(util::TextFromUtf8(util_test::ToBytes("\xF0\x9F\x98")), "\xEF\xBF\xBD");
  // The explicit length keeps the NUL and what follows; a bare literal would end at it.
  EXPECT_EQ(util::TextFromUtf8(util_test::ToBytes(std::string("a\0b", 3))), std::string("a\0b", 3));
}

TEST(Base64, EncodesWithPaddingAndNoLineBreaks) {
  // FB FF gives the sextets 62, 63 and 60, which covers both + and /.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF", "+/8="}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(util::ToBase64(util_test::ToBytes(plain)), encoded);
    EXPECT_EQ(util::FromBase64(encoded), util_test::ToBytes(plain));
  }
  const Bytes big = util_test::RandomBytes(100000);
  const std::string text = util::ToBase64(big);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(util::FromBase64(text), big);
}

TEST(Base64, RefusesAnythingButStrictBase64) {
  // Covers missing or misplaced padding, white space, the URL-safe alphabet and non-ASCII bytes.
  for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zm9v\n", " Zm9v", "Zm9v Yg==", "Zg==Zg==", "Zm-v", "Zm_v",
                          "Zm\xC3\xA9", "Z=g="}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(util::FromBase64(bad), util::Base64FormatError);
  }
}

}  // namespace
