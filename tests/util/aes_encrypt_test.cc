// AES-128-CBC with zero padding, keys and IVs as texts.
#include <gtest/gtest.h>

#include <map>

#include "src/util/aes_encrypt.h"
#include "src/util/base64.h"
#include "tests/util/util_test_support.h"

namespace {

using util_test::Bytes;
using util_test::ToBytes;

constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

AESEncrypt Fixed() {
  AESEncrypt aes;
  aes.key = "0123456789abcdef";
  aes.iv = "fedcba9876543210";
  return aes;
}

std::string ExpectFailure(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no failure)";
}

// Known answers from `openssl enc -aes-128-cbc -nopad` over the zero-padded input.
TEST(AESEncrypt, MatchesTheReferenceCipher) {
  const AESEncrypt aes = Fixed();
  EXPECT_EQ(aes.Encrypt("hello"), "HtsO5gRwNQBua8vlXwDMMQ==");
  EXPECT_EQ(aes.Encrypt("The quick brown fox jumps over the lazy dog"),
            "7boD/hk+NZRr9SFSNNP4R1nnvzYKS4nlQfVBxuhPu5zV0yp/HSPbusTyUXluk28w");
  // No padding is removed: the zero bytes come back as U+0000.
  EXPECT_EQ(aes.Decrypt("HtsO5gRwNQBua8vlXwDMMQ=="), std::string("hello") + std::string(11, '\0'));
}

TEST(AESEncrypt, PadsToWholeBlocksAndKeepsPaddingOnDecrypt) {
  const AESEncrypt aes = Fixed();
  const std::pair<std::size_t, std::size_t> sizes[] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {1000, 1008}};
  for (const auto& [in, out] : sizes) {
    SCOPED_TRACE(in);
    const Bytes plain = util_test::RandomBytes(in);
    const Bytes cipher = aes.Encrypt(plain);
    ASSERT_EQ(cipher.size(), out);
    Bytes expected = plain;
    expected.resize(out, 0);
    EXPECT_EQ(aes.Decrypt(cipher), expected);
  }
  EXPECT_EQ(aes.Encrypt(""), "");
  EXPECT_EQ(aes.Decrypt(""), "");
}

TEST(AESEncrypt, CreateKeyDrawsFromTheAlphabetWithoutBias) {
  AESEncrypt aes;
  aes.CreateKey();
  ASSERT_TRUE(aes.key && aes.iv);
  EXPECT_EQ(aes.key->size(), 16u);
  EXPECT_EQ(aes.iv->size(), 16u);
  const std::string firstKey = *aes.key;
  const std::string firstIv = *aes.iv;
  aes.CreateKey();
  EXPECT_NE(*aes.key, firstKey);
  EXPECT_NE(*aes.iv, firstIv);

  // A modulo draw would make the first 8 characters 25% more likely than the others.
  std::map<char, int> counts;
  for (int i = 0; i < 6000; ++i) {
    aes.CreateKey();
    for (const char c : *aes.key + *aes.iv) ++counts[c];
  }
  ASSERT_EQ(counts.size(), kAlphabet.size());
  for (const auto& [c, n] : counts) {
    SCOPED_TRACE(c);
    EXPECT_NE(kAlphabet.find(c), std::string_view::npos);
    EXPECT_NEAR(n, 6000.0 * 32 / 62, 6000.0 * 32 / 62 * 0.1);  // expected 3097 per character
  }
}

TEST(AESEncrypt, KeyAndIvMustBeSixteenUtf16Units) {
  struct Case {
    const char* name;
    std::optional<std::string> key, iv;
    bool valid;
  };
  const Case cases[] = {
      {"15-character key", "0123456789abcde", "fedcba9876543210", false},
      {"17-character key", "0123456789abcdefg", "fedcba9876543210", false},
      {"absent key", std::nullopt, "fedcba9876543210", false},
      {"absent iv", "0123456789abcdef", std::nullopt, false},
      {"empty iv", "0123456789abcdef", "", false},
      // U+1F600 is two UTF-16 units, so 14 more make 16.
      {"key with a surrogate pair", "\xF0\x9F\x98\x80" "23456789abcdef", "fedcba9876543210", true},
      {"key with a surrogate pair, 17 units", "\xF0\x9F\x98\x80" "23456789abcdefg", "fedcba9876543210", false},
      {"key with an unpaired surrogate", "\xED\xA0\x80" "123456789abcdef", "fedcba9876543210", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AESEncrypt aes;
    aes.key = c.key;
    aes.iv = c.iv;
    if (c.valid) {
      EXPECT_EQ(aes.Encrypt(Bytes(16)).size(), 16u);
    } else {
      EXPECT_EQ(ExpectFailure([&] { (void)aes.Encrypt(Bytes(16)); }), "Invalid key");
      EXPECT_EQ(ExpectFailure([&] { (void)aes.Decrypt(Bytes(16)); }), "Invalid key");
      EXPECT_EQ(ExpectFailure([&] { (void)aes.Encrypt("x"); }), "Invalid key");
    }
    EXPECT_EQ(aes.key, c.key);
    EXPECT_EQ(aes.iv, c.iv);
  }
}

TEST(AESEncrypt, NonAsciiKeyUsesItsFirstSixteenUtf8Bytes) {
  // Eight two-byte characters fill the 16 key bytes; the rest of the text is ignored.
  const std::string e8 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  AESEncrypt a, b;
  a.key = e8 + "abcdefgh";
  b.key = e8 + "zyxwvuts";
  a.iv = b.iv = "fedcba9876543210";
  const Bytes plain = util_test::RandomBytes(48);
  EXPECT_EQ(a.Encrypt(plain), b.Encrypt(plain));
  EXPECT_EQ(util_test::ToBytes(std::string_view(*a.key).substr(0, 16)), util_test::ToBytes(e8));
}

TEST(AESEncrypt, RefusesWhatTheCipherCannotTake) {
  AESEncrypt aes = Fixed();
  aes.iv = "\xC3\xA9" "edcba9876543210";  // 16 characters, 17 bytes
  EXPECT_EQ(ExpectFailure([&] { (void)aes.Encrypt(Bytes(16)); }),
            "Specified initialization vector (IV) does not match the block size for this algorithm.");
  aes = Fixed();
  EXPECT_EQ(ExpectFailure([&] { (void)aes.Decrypt(Bytes(15)); }), "Length of the data to decrypt is invalid.");
  EXPECT_EQ(ExpectFailure([&] { (void)aes.Decrypt(util::ToBase64(Bytes(17))); }),
            "Length of the data to decrypt is invalid.");
  // The Base64 conversion comes before the key test.
  AESEncrypt keyless;
  EXPECT_THROW((void)keyless.Decrypt("not base64!"), util::Base64FormatError);
}

TEST(AESEncrypt, DecryptedTextReplacesBadUtf8) {
  const AESEncrypt aes = Fixed();
  Bytes plain = ToBytes("ok\xFF");
  plain.resize(16, 0);
  const std::string text = aes.Decrypt(util::ToBase64(aes.Encrypt(plain)));
  EXPECT_EQ(text, std::string("ok\xEF\xBF\xBD") + std::string(13, '\0'));
}

TEST(AESEncrypt, AResultLongerThanAByteArrayIsARangeError) {
  // 2^31-1 bytes pad to 2^31, one more than a byte array can hold.
  const util_test::UntouchedBytes huge(util::kMaxArrayLength);
  const AESEncrypt aes = Fixed();
  EXPECT_THROW((void)aes.Encrypt(huge.Span()), util::ArgumentOutOfRangeError);
}

}  // namespace
