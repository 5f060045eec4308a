// Digests of texts and files, and the CRC-32 hasher.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <thread>

#include "platform/base/hex.h"
#include "src/util/file_stream.h"
#include "src/util/hash_md5.h"
#include "src/util/text_bytes.h"
#include "src/util/util_errors.h"
#include "tests/util/util_test_support.h"

namespace {

using util_test::Bytes;

// Compares digests of texts, files and streams with fixed reference values, the openssl command
// line and zlib, and then exercises the CRC-32 class by itself. The reference values are kept in
// upper case, and the helper below derives the lower-case form from them. The file tests share a
// fixture that owns a temporary directory. Failures come in two kinds: an absent word, an
// unreadable file or a closed stream throws, while a name that stands for no file gives an empty
// text.
std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Expected values from python3's hashlib over the UTF-8 bytes; the unpaired
// surrogate (given here in its three-byte form) is hashed as U+FFFD (EF BF BD).
struct DigestCase {
  const char* name;
  std::string word;
  const char* md5;
  const char* sha1;
  const char* sha256;
  const char* sha384;
  const char* sha512;
};

const DigestCase kDigests[] = {
    {"abc", "abc", "900150983CD24FB0D6963F7D28E17F72", "A9993E364706816ABA3E25717850C26C9CD0D89D",
     "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
     "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7",
     "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643C"
     "E80E2A9AC94FA54CA49F"},
    {"empty", "", "D41D8CD98F00B204E9800998ECF8427E", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
     "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
     "38B060A751AC96384CD9327EB1B1E36A21FDB71114BE07434C0CC7BF63F6E1DA274EDEBFE76F65FBD51AD2F14898B95B",
     "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD4741"
     "7A81A538327AF927DA3E"},
    {"e-acute, euro, emoji", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "3B07A39FEF0AC5D7EF21575E7315A482",
     "C18EBD62BACC0AAC83670707D9204486EC605731", "DF9226927FD572C1EE66EEC85DE1BB139497614899F36E4E90474CB71F6EF9D0",
     "08A981D92C716DA29CA9B4E3CE1E01EDC43E946E98F996C1FFD8C0ACC3B65ECBB1C4BE7CD815DB6888BFD32F83A0DC21",
     "4DC8D682D247B2863A2A673FB0B77F1A0EFB4715BBFE467574333E4F71790B08007B22B8CFEBDE27383F4F0451756F3A811AA68635ED"
     "D1D192B41E7FA51F7192"},
    {"unpaired surrogate", "\xED\xA0\x80", "9B759040321A408A5C7768B4511287A6", "9BDB77276C1852E1FB067820472812FCF6084024",
     "83D544CCC223C057D2BF80D3F2A32982C32C3C0DB8E2674820DA5064783FB097",
     "662BFFFBE42F38B8AC82029816A5C1BF51A505C32B19FB90AA21C83A59EF8F4B7B41E72C5C2966BDF2926F00E16D9DF8",
     "7D59B7409D1BBB5A95488E1AECB317FBA794AB5AB2C2C8E8F8AA00EFC9C94A03CCAE8884472D53E40D7C46727B1D07C71BF5C741E421"
     "5A5D5A076E23ADC2D87E"},
};

TEST(HashMd5, TextDigestsMatchReferenceValuesInBothCases) {
  for (const DigestCase& c : kDigests) {
    SCOPED_TRACE(c.name);
    // The five digests share one signature, whose flag selects upper case when true, so function
    // pointers can sit in a table beside their expected values.
    const std::pair<std::string (*)(std::optional<std::string_view>, bool), const char*> forms[] = {
        {HashMd5::Hash_MD5_32, c.md5},       {HashMd5::Hash_SHA_1, c.sha1},     {HashMd5::Hash_SHA_256, c.sha256},
        {HashMd5::Hash_SHA_384, c.sha384}, {HashMd5::Hash_SHA_512, c.sha512}};
    for (const auto& [digest, expected] : forms) {
      EXPECT_EQ(digest(c.word, true), expected);
      EXPECT_EQ(digest(c.word, false), Lower(expected));
    }
    // The short form is the middle 16 of the 32 digits: for "abc" eight digits are dropped at each
    // end of 900150983CD24FB0D6963F7D28E17F72, which leaves 3CD24FB0D6963F7D.
    EXPECT_EQ(HashMd5::Hash_MD5_16(c.word), std::string(c.md5).substr(8, 16));
  }
}

TEST(HashMd5, DoubleMd5HashesTheUppercaseInnerStage) {
  EXPECT_EQ(HashMd5::Hash_MD5_16("abc"), "3CD24FB0D6963F7D");
  EXPECT_EQ(HashMd5::Hash_2_MD5_32("abc"), "1CEB3E00BFA610E1C55453734A5C6B7E");
  // This value is not the middle of the 32-digit double digest above, which would be
  // BFA610E1C5545373, so the short double form needs its own expected value.
  EXPECT_EQ(HashMd5::Hash_2_MD5_16("abc"), "0707F784E3190D18");
  // Lowercase applies to the result only, never to the inner stage.
  EXPECT_EQ(HashMd5::Hash_2_MD5_32("abc", false), "1ceb3e00bfa610e1c55453734a5c6b7e");
  EXPECT_EQ(HashMd5::Hash_2_MD5_16("abc", false), "0707f784e3190d18");
  EXPECT_EQ(HashMd5::Hash_MD5_16("abc", false), "3cd24fb0d6963f7d");
}

// Long texts are hashed a block at a time and mended only where needed: a
// text that needs mending anywhere, a block boundary included, gives the
// digest of its mended bytes.
TEST(HashMd5, LongTextsGiveTheDigestOfTheirMendedBytes) {
  const std::string ascii(100000, 'a');
  const std::string pair = "\xED\xA0\xBD\xED\xB8\x80";  // a surrogate pair, each half in its three-byte form
  struct Case {
    const char* what;
    std::size_t at;
    std::string insert;
  };
  // The offsets are chosen around blocks of 16384 bytes. A character inserted at 16383 has its
  // first byte in one block and its second in the next. The pair at 16381 fills 16381 to 16383
  // with one half and 16384 to 16386 with the other, so mending each block alone would see two
  // lone surrogates instead of one character.
  const Case cases[] = {
      {"well-formed, many blocks", 0, ""},
      {"a two-byte character across the first block's end", 16383, "\xC3\xA9"},
      {"a lone surrogate in a late block", 90001, "\xED\xA0\x80"},
      {"a surrogate pair across a block's end", 16381, pair},
      {"a stray continuation byte at a block's start", 32768, "\x80"},
      {"a truncated sequence at the very end", 100000, "\xE2\x82"},
  };
  for (const Case& c : cases) {
    std::string text = ascii;
    text.insert(c.at, c.insert);
    // The reference takes another route: the whole text is mended in one piece and hashed by a
    // single OpenSSL call, with no blocks involved.
    const util::TextBytes mended(text);
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    ASSERT_EQ(EVP_Digest(mended.Span().data(), mended.Span().size(), digest, &len, EVP_sha256(), nullptr), 1);
    EXPECT_EQ(HashMd5::Hash_SHA_256(text), base::ToHex({digest, len})) << c.what;
  }
}

TEST(HashMd5, AbsentWordFailsAsAGeneralError) {
  try {
    (void)HashMd5::Hash_SHA_256(std::nullopt);
    FAIL() << "no failure";
  } catch (const std::exception& e) {
    // typeid compares the exact dynamic type, so an error class derived from std::runtime_error
    // would fail here although the catch accepts it.
    EXPECT_EQ(typeid(e), typeid(std::runtime_error));
    EXPECT_STREQ(e.what(), "The argument 'word' is absent.");
  }
}

class HashFileTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const Bytes& content) {
    const auto path = dir_ / name;
    util_test::WriteFile(path, content);
    return path.string();
  }
  util_test::TempDir dir_;
};

TEST_F(HashFileTest, DigestsOfSmallFiles) {
  const std::string abc = Make("abc.txt", util_test::ToBytes("abc"));
  EXPECT_EQ(HashMd5::MD5File(abc), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(HashMd5::SHA1File(abc, true), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(HashMd5::Crc32File(abc), "352441C2");
  EXPECT_EQ(HashMd5::Crc32File(Make("digits.txt", util_test::ToBytes("123456789"))), "CBF43926");
  const std::string empty = Make("empty.txt", {});
  // An empty file gives eight zero digits, which keeps it distinct from the empty text returned
  // when there is no file.
  EXPECT_EQ(HashMd5::Crc32File(empty), "00000000");
  EXPECT_EQ(HashMd5::MD5File(empty), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST_F(HashFileTest, LargeFilesAgreeWithTheCommandLine) {
  if (!util_test::HaveTool("openssl")) GTEST_SKIP() << "openssl command line not installed";
  // The extra 17 bytes keep the size from being a multiple of a usual read size, so the last read
  // is a short one.
  const Bytes content = util_test::RandomBytes(3 * 1024 * 1024 + 17);
  const std::string path = Make("big.bin", content);
  const auto reference = [&](const char* alg) {
    // With -r openssl prints the digest, a space and then the file name, so the text before the
    // first space is the digest. It is in lower case and is raised below to match.
    std::string out = util_test::RunTool("openssl dgst -" + std::string(alg) + " -r " + util_test::Quote(path)).out;
    std::string hex = out.substr(0, out.find(' '));
    for (auto& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
  };
  EXPECT_EQ(HashMd5::MD5File(path), reference("md5"));
  EXPECT_EQ(HashMd5::SHA1File(path), reference("sha1"));
  // Eight digits and the terminator.
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08lX", crc32(0, content.data(), static_cast<uInt>(content.size())));
  EXPECT_EQ(HashMd5::Crc32File(path), crc);
}

TEST_F(HashFileTest, NoFileGivesAnEmptyTextAndCreatesNothing) {
  const std::string missing = (dir_ / "missing.txt").string();
  // The four names are a path that does not exist, an empty name, an absent one and a directory.
  // They all count as no file, not as an error.
  for (const auto& name : {std::optional<std::string_view>(missing), std::optional<std::string_view>(""),
                           std::optional<std::string_view>(), std::optional<std::string_view>(dir_.Path().c_str())}) {
    EXPECT_EQ(HashMd5::MD5File(name), "");
    EXPECT_EQ(HashMd5::SHA1File(name, true), "");
    EXPECT_EQ(HashMd5::Crc32File(name), "");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A U+0000 ends a name for the system: the file named by the text before it is not hashed.
  const std::string cut = Make("cut", util_test::ToBytes("abc")) + std::string("\0.png", 5);
  EXPECT_EQ(HashMd5::MD5File(cut), "");
  EXPECT_EQ(HashMd5::SHA1File(cut, true), "");
  EXPECT_EQ(HashMd5::Crc32File(cut), "");
}

TEST_F(HashFileTest, SafeModeRefusesAFileHeldExclusively) {
  const std::string path = Make("held.txt", util_test::ToBytes("abc"));
  const int holder = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // An flock lock belongs to the open file description, so another open of the same file conflicts
  // with it even inside this process. LOCK_NB makes a lock that cannot be had fail at once instead
  // of hanging the test.
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_THROW(HashMd5::MD5File(path, true), util::FileIOError);
  // Without the safe mode the held lock is ignored and the content is hashed as usual.
  EXPECT_EQ(HashMd5::MD5File(path, false), "900150983CD24FB0D6963F7D28E17F72");
  ::close(holder);
  // Closing the only descriptor released the lock, so the safe mode now succeeds on the same file.
  EXPECT_EQ(HashMd5::MD5File(path, true), "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(HashFileTest, UnreadableFileFails) {
  // A file that exists but that no one can read, root included: this
  // process's memory read from address 0 fails with an I/O error. For other
  // users, also a file without read permission.
  std::vector<std::string> unreadable = {"/proc/self/mem"};
  if (::geteuid() != 0) {
    const std::string secret = Make("secret.txt", util_test::ToBytes("abc"));
    std::filesystem::permissions(secret, std::filesystem::perms::none);
    unreadable.push_back(secret);
  }
  for (const auto& path : unreadable) {
    EXPECT_THROW(HashMd5::Crc32File(path), util::FileIOError) << path;
    EXPECT_THROW(HashMd5::MD5File(path, true), util::FileIOError) << path;
  }
}

TEST_F(HashFileTest, Sha256OfAStreamStartsAtZeroAndClosesIt) {
  const std::string path = Make("abc.txt", util_test::ToBytes("abc"));
  auto stream = std::make_shared<util::FileStream>(path);
  // The stream is left at its end first. Hashing from the current position would read nothing and
  // give the digest of empty input.
  stream->SetPosition(stream->Length());
  EXPECT_EQ(HashMd5::SHA256File(stream), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  EXPECT_FALSE(stream->CanRead());
  // The first call closed the stream, so using it again is a file error, while a null stream is an
  // argument error.
  EXPECT_THROW(HashMd5::SHA256File(stream), util::FileIOError);
  EXPECT_THROW(HashMd5::SHA256File(nullptr), util::ArgumentNullError);
}

TEST(Crc32, AgreesWithZlib) {
  for (const std::size_t n : {0u, 1u, 7u, 255u, 4096u, 100003u}) {
    const Bytes data = util_test::RandomBytes(n, static_cast<unsigned>(n));
    EXPECT_EQ(HashMd5::Crc32::Compute(data), crc32(0, data.data(), static_cast<uInt>(n))) << n;
  }
  EXPECT_EQ(HashMd5::Crc32::Compute(util_test::ToBytes("123456789")), 0xCBF43926u);
}

TEST(Crc32, AddsExactlyTheGivenRangeAndStartsAfreshAfterFinish) {
  const Bytes data = util_test::RandomBytes(1000);
  const Bytes slice(data.begin() + 100, data.begin() + 400);
  const std::uint32_t expected = HashMd5::Crc32::Compute(slice);
  HashMd5::Crc32 crc;
  // The second round gives the same result only if Finish puts the register back to its starting
  // value.
  for (int round = 0; round < 2; ++round) {
    // The two calls cover bytes 100 to 249 and 250 to 399, which together are the 300 bytes of the
    // slice. This also shows that splitting the input does not change the CRC.
    crc.AddBytes(data, 100, 150);
    crc.AddBytes(data, 250, 150);
    const auto result = crc.Finish();
    // The four bytes come most significant first: a CRC of 0xCBF43926 would be CB, F4, 39, 26.
    EXPECT_EQ(result, (std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(expected >> 24),
                                                   static_cast<std::uint8_t>(expected >> 16),
                                                   static_cast<std::uint8_t>(expected >> 8),
                                                   static_cast<std::uint8_t>(expected)}));
    // The finished value stays readable after the register has been reset.
    EXPECT_EQ(crc.Result(), result);
  }
  // 900 + 101 is 1001, one past the end. An empty range starting at 1001 is refused as well, and 1
  // + SIZE_MAX would wrap to 0, so the check cannot rely on that sum.
  EXPECT_THROW(crc.AddBytes(data, 900, 101), util::ArgumentOutOfRangeError);
  EXPECT_THROW(crc.AddBytes(data, 1001, 0), util::ArgumentOutOfRangeError);
  EXPECT_THROW(crc.AddBytes(data, 1, SIZE_MAX), util::ArgumentOutOfRangeError);
}

TEST(Crc32, OtherPolynomialsAndSeeds) {
  const Bytes digits = util_test::ToBytes("123456789");
  // CRC-32C (reflected 0x82F63B78) of the check string.
  EXPECT_EQ(HashMd5::Crc32::Compute(0x82F63B78u, 0xFFFFFFFFu, digits), 0xE3069283u);
  HashMd5::Crc32 castagnoli(0x82F63B78u, 0xFFFFFFFFu);
  castagnoli.AddBytes(digits, 0, digits.size());
  EXPECT_EQ(castagnoli.Finish(), (std::array<std::uint8_t, 4>{0xE3, 0x06, 0x92, 0x83}));
  // A seed continues a running CRC: the register is the previous result inverted.
  const Bytes a = util_test::ToBytes("12345");
  const Bytes b = util_test::ToBytes("6789");
  // The result of a CRC is its register inverted, so inverting the CRC of "12345" restores the
  // register, and adding "6789" gives the CRC of all nine digits. The usual starting value
  // 0xFFFFFFFF follows the same rule, being the inverse of 0, the CRC of no bytes.
  EXPECT_EQ(HashMd5::Crc32::Compute(~HashMd5::Crc32::Compute(a), b), 0xCBF43926u);
}

TEST(Crc32, DefaultTableIsSafeToBuildFromManyThreads) {
  const Bytes data = util_test::ToBytes("123456789");
  // The vector has its full size before any thread starts, so its elements do not move. Each
  // thread writes only its own element, and no lock is needed.
  std::vector<std::uint32_t> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // The index is captured by value, because the loop changes it while earlier threads may still
    // be running.
    threads.emplace_back([&, i] { results[i] = HashMd5::Crc32::Compute(data); });
  }
  // Joining first makes the threads' writes visible here, so the results can be read without
  // further synchronization.
  for (auto& t : threads) t.join();
  for (const auto r : results) EXPECT_EQ(r, 0xCBF43926u);
}

}  // namespace
