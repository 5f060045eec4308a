// Gzip of byte arrays and files, checked against gzip and python3's gzip.
#include <gtest/gtest.h>

#include <set>

#include "src/util/compress_util.h"
#include "src/util/gzip_stream.h"
#include "tests/util/util_test_support.h"

namespace {

namespace fs = std::filesystem;
using util_test::Bytes;
using util_test::Quote;
using util_test::RunTool;

constexpr std::size_t kBufferSize = 1048576;

TEST(CompressUtil, RoundTripsAnyArray) {
  for (const Bytes& data : {Bytes{}, Bytes{0x42}, util_test::RandomBytes(kBufferSize + 1),
                            util_test::CompressibleBytes(3 * kBufferSize + 5)}) {
    SCOPED_TRACE(data.size());
    const Bytes packed = CompressUtil::Compress(data);
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    EXPECT_EQ(CompressUtil::Decompress(packed), data);
  }
}

TEST(CompressUtil, GzipToolsReadOursAndWeReadTheirs) {
  if (!util_test::HaveTool("gzip") || !util_test::HaveTool("python3")) GTEST_SKIP() << "gzip or python3 missing";
  util_test::TempDir dir;
  util_test::WriteFile(dir / "abc.gz", CompressUtil::Compress(util_test::ToBytes("abc")));
  EXPECT_EQ(RunTool("gzip -dc " + Quote(dir / "abc.gz")).out, "abc");
  util_test::WriteFile(dir / "empty.gz", CompressUtil::Compress(Bytes{}));
  const auto empty = RunTool("gzip -dc " + Quote(dir / "empty.gz"));
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");

  // Two members written by python's gzip module, at its highest level.
  const auto theirs = dir / "theirs.gz";
  ASSERT_EQ(RunTool("python3 -c \"import gzip,sys; open(sys.argv[1],'wb').write(gzip.compress(b'first,')"
                    " + gzip.compress(b'second'))\" " + Quote(theirs)).status, 0);
  EXPECT_EQ(util_test::ToString(CompressUtil::Decompress(util_test::ReadFile(theirs))), "first,second");
}

TEST(CompressUtil, DamagedDataFailsInsteadOfGivingAShortResult) {
  const Bytes data = util_test::CompressibleBytes(200000);
  const Bytes packed = CompressUtil::Compress(data);
  Bytes badCrc = packed;
  badCrc[packed.size() - 6] ^= 0xFF;
  Bytes badHeader = packed;
  badHeader[0] = 0x1E;
  Bytes trailing = packed;
  trailing.push_back(0x00);
  const std::pair<const char*, Bytes> cases[] = {
      {"empty input", {}},
      {"last byte missing", Bytes(packed.begin(), packed.end() - 1)},
      {"half missing", Bytes(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2))},
      {"header only", Bytes(packed.begin(), packed.begin() + 10)},
      {"bad checksum", badCrc},
      {"bad magic", badHeader},
      {"garbage after the member", trailing},
      {"not gzip at all", util_test::ToBytes("plain text, not compressed")},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW((void)CompressUtil::Decompress(bytes), util::InvalidDataError);
  }
}

TEST(CompressUtil, OutputIsBoundedByTheLimit) {
  const Bytes packed = CompressUtil::Compress(Bytes(10000, 'a'));
  EXPECT_EQ(util::GzipDecompress(packed, 10000).size(), 10000u);
  EXPECT_THROW((void)util::GzipDecompress(packed, 9999), util::InvalidDataError);
  std::size_t seen = 0;
  util::GzipReader reader([&](std::span<const std::uint8_t> p) { seen += p.size(); }, 512, 9999);
  EXPECT_THROW(reader.Write(packed), util::InvalidDataError);
  EXPECT_LE(seen, 9999u);
}

class CompressFileTest : public ::testing::Test {
 protected:
  fs::path Make(const std::string& name, const Bytes& content) {
    util_test::WriteFile(dir_ / name, content);
    return dir_ / name;
  }
  // Nothing but the named files is left in the directory (no temporary files).
  void ExpectOnly(std::set<std::string> names) {
    std::set<std::string> present;
    for (const auto& e : fs::directory_iterator(dir_.Path())) present.insert(e.path().filename().string());
    EXPECT_EQ(present, names);
  }
  util_test::TempDir dir_;
};

TEST_F(CompressFileTest, CompressesAndDecompressesFilesThroughOneBuffer) {
  const Bytes content = util_test::CompressibleBytes(2 * kBufferSize + 123);
  const fs::path source = Make("source.txt", content);
  CompressUtil::Compress(source.string(), (dir_ / "packed.gz").string());
  EXPECT_EQ(CompressUtil::Decompress(util_test::ReadFile(dir_ / "packed.gz")), content);
  if (util_test::HaveTool("gzip")) {
    EXPECT_EQ(util_test::ToBytes(RunTool("gzip -dc " + Quote(dir_ / "packed.gz")).out), content);
  }
  CompressUtil::Decompress((dir_ / "packed.gz").string(), (dir_ / "back.txt").string());
  EXPECT_EQ(util_test::ReadFile(dir_ / "back.txt"), content);
  ExpectOnly({"source.txt", "packed.gz", "back.txt"});
}

TEST_F(CompressFileTest, ReplacesALongerTargetExactly) {
  const fs::path source = Make("source.txt", util_test::ToBytes("short"));
  const fs::path target = Make("target.gz", util_test::RandomBytes(100000));
  CompressUtil::Compress(source.string(), target.string());
  EXPECT_EQ(util_test::ReadFile(target), CompressUtil::Compress(util_test::ToBytes("short")));
}

TEST_F(CompressFileTest, FailuresLeaveAnExistingTargetUntouched) {
  const Bytes old = util_test::ToBytes("old target content");
  const fs::path target = Make("target.txt", old);
  const Bytes packed = CompressUtil::Compress(util_test::CompressibleBytes(3 * kBufferSize));
  const fs::path truncated = Make("truncated.gz", Bytes(packed.begin(), packed.end() - 100));
  EXPECT_THROW(CompressUtil::Decompress(truncated.string(), target.string()), util::InvalidDataError);
  EXPECT_EQ(util_test::ReadFile(target), old);

  // A missing source is an error, and neither the source nor the target is created.
  const fs::path missing = dir_ / "missing.txt";
  EXPECT_THROW(CompressUtil::Compress(missing.string(), (dir_ / "new.gz").string()), util::FileNotFoundError);
  EXPECT_THROW(CompressUtil::Decompress(missing.string(), target.string()), util::FileNotFoundError);
  EXPECT_EQ(util_test::ReadFile(target), old);
  ExpectOnly({"target.txt", "truncated.gz"});
}

TEST_F(CompressFileTest, RefusesToWriteASourceOntoItself) {
  const Bytes content = util_test::ToBytes("keep me");
  const fs::path source = Make("self.txt", content);
  fs::create_hard_link(source, dir_ / "alias.txt");
  fs::create_symlink(source, dir_ / "link.txt");
  for (const char* target : {"self.txt", "alias.txt", "link.txt"}) {
    SCOPED_TRACE(target);
    EXPECT_THROW(CompressUtil::Compress(source.string(), (dir_ / target).string()), util::FileIOError);
    EXPECT_THROW(CompressUtil::Decompress(source.string(), (dir_ / target).string()), util::FileIOError);
    EXPECT_EQ(util_test::ReadFile(source), content);
  }
  ExpectOnly({"self.txt", "alias.txt", "link.txt"});
}

TEST_F(CompressFileTest, WritesThroughASymbolicLinkToItsFile) {
  const fs::path source = Make("source.txt", util_test::ToBytes("abc"));
  const fs::path real = Make("real.gz", {});
  fs::create_symlink(real, dir_ / "link.gz");
  CompressUtil::Compress(source.string(), (dir_ / "link.gz").string());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.gz"));
  EXPECT_EQ(CompressUtil::Decompress(util_test::ReadFile(real)), util_test::ToBytes("abc"));
}

TEST_F(CompressFileTest, PathErrors) {
  const fs::path source = Make("source.txt", util_test::ToBytes("abc"));
  EXPECT_THROW(CompressUtil::Compress(std::nullopt, source.string()), util::ArgumentNullError);
  EXPECT_THROW(CompressUtil::Compress(source.string(), std::nullopt), util::ArgumentNullError);
  EXPECT_THROW(CompressUtil::Compress("", (dir_ / "x.gz").string()), util::FileIOError);
  EXPECT_THROW(CompressUtil::Compress(source.string(), ""), util::FileIOError);
  EXPECT_THROW(CompressUtil::Compress(source.string(), (dir_ / "no" / "dir.gz").string()), util::FileNotFoundError);
  EXPECT_THROW(CompressUtil::Compress(dir_.Path().string(), (dir_ / "x.gz").string()), util::FileIOError);
  fs::create_directory(dir_ / "sub");
  EXPECT_THROW(CompressUtil::Compress(source.string(), (dir_ / "sub").string()), util::FileIOError);
  ExpectOnly({"source.txt", "sub"});
}

}  // namespace
