/*
 * Checks hex output in both letter cases and compares five digest algorithms with fixed answers
 * for "abc". The digest test feeds text in, finishes, and renders the bytes through ToHex, so a
 * fault in either the hashing or the hex writing shows up as a string mismatch. A single Digest is
 * finished more than once, which pins down that finishing also resets it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/digest.h"
#include "platform/base/hex.h"

namespace {

std::string HexOf(base::DigestAlgorithm algorithm, std::string_view text) {
  base::Digest digest(algorithm);
  digest.Update(text);
  return base::ToHex(digest.Finish(), base::HexCase::Lower);
}

TEST(Hex, WritesTwoDigitsAByteInEitherCase) {
  // 0x00 and 0x0F would expose a dropped leading zero; 0xA5 and 0xFF bring in letters, where the
  // two cases differ.
  const std::uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  EXPECT_EQ(base::ToHex(bytes), "000FA5FF");
  EXPECT_EQ(base::ToHex(bytes, base::HexCase::Lower), "000fa5ff");
  EXPECT_EQ(base::ToHex({}), "");
}

// Known answers from `printf abc | openssl dgst -<name>`.
TEST(Digest, MatchesKnownAnswersAndStartsAgainAfterEachFinish) {
  struct Case {
    base::DigestAlgorithm algorithm;
    const char* abc;
  };
  const Case cases[] = {
      {base::DigestAlgorithm::Md5, "900150983cd24fb0d6963f7d28e17f72"},
      {base::DigestAlgorithm::Sha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {base::DigestAlgorithm::Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {base::DigestAlgorithm::Sha384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {base::DigestAlgorithm::Sha512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
       "454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const Case& c : cases) {
    base::Digest digest(c.algorithm);
    // The split into "a" and "bc" shows that only the bytes count, not how the Update calls divide
    // them.
    digest.Update(std::string_view("a"));
    digest.Update(std::string_view("bc"));
    EXPECT_EQ(base::ToHex(digest.Finish(), base::HexCase::Lower), c.abc);
    // State left from the first message would make this the digest of "abcabc".
    digest.Update(std::string_view("abc"));
    EXPECT_EQ(base::ToHex(digest.Finish(), base::HexCase::Lower), c.abc);
  }
  const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  EXPECT_EQ(HexOf(base::DigestAlgorithm::Sha256, ""), empty);
  // Finished twice in a row: the second is the digest of nothing.
  base::Digest digest(base::DigestAlgorithm::Sha256);
  digest.Update(std::string_view("abc"));
  (void)digest.Finish();
  EXPECT_EQ(base::ToHex(digest.Finish(), base::HexCase::Lower), empty);
}

}  // namespace
