/*
 * Checks whole-file reading and replacing against real files in a temporary folder. Each test
 * starts with an empty folder of its own and writes its input with a plain stream, so that reads
 * are not tested against the library's own writer. Replacements are judged by the content read
 * back, the permission bits, and the number of entries left in the folder, which reveals a
 * forgotten temporary file.
 */
#include "platform/base/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("base-file-io-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left; a stray file would upset the
    // entry counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // Everything in the folder but the named files: temporaries left behind.
  std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  fs::path dir_;
};

TEST_F(FileIo, ReadsAWholeFileOfAnySizeWithItsBytes) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{3 << 20}}) {
    std::string bytes(size, '\0');
    // The pattern repeats after 256 bytes and takes every byte value, zero included: index 37
    // gives 259, stored as 3.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    Put(dir_ / "f", bytes);
    EXPECT_EQ(base::ReadWhole(dir_ / "f"), bytes) << size;
  }
}

TEST_F(FileIo, RefusesWhatIsNotARegularFileOrIsTooLarge) {
  Put(dir_ / "ten", "0123456789");
  // Nothing opens this pipe for writing, so a blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::size_t limit;
    std::string message;
  };
  // The limit is inclusive: ten bytes are refused at 9 here and accepted at 10 below.
  const Case cases[] = {
      {dir_, base::kNoLimit, "is not a regular file"},
      {"/dev/zero", base::kNoLimit, "is not a regular file"},
      {dir_ / "fifo", base::kNoLimit, "is not a regular file"},  // and no wait for a writer
      {dir_ / "ten", 9, "is larger than 9 bytes"},
      {dir_ / "missing", base::kNoLimit, "cannot open"},
  };
  for (const Case& c : cases) {
    try {
      (void)base::ReadWhole(c.path, c.limit);
      ADD_FAILURE() << c.path << " was read";
    } catch (const base::FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(base::ReadWhole(dir_ / "ten", 10), "0123456789");
  EXPECT_FALSE(base::ReadWholeIfExists(dir_ / "missing").has_value());
  // The parent is a regular file, so the open fails differently from a missing name, yet counts as
  // absent too.
  EXPECT_FALSE(base::ReadWholeIfExists(dir_ / "ten" / "below").has_value());
  EXPECT_EQ(base::ReadWholeIfExists(dir_ / "ten"), "0123456789");
}

TEST_F(FileIo, ReplacesAFileWholeAndLeavesNoTemporaryFile) {
  base::ReplaceWhole(dir_ / "f", "first");
  EXPECT_EQ(base::ReadWhole(dir_ / "f"), "first");
  base::ReplaceWhole(dir_ / "f", "second, longer");
  EXPECT_EQ(base::ReadWhole(dir_ / "f"), "second, longer");
  EXPECT_EQ(Entries(), 1u);

  // The mask is fixed so that the modes are predictable: 0666 without 022 is 0644, while 0600
  // loses nothing. It belongs to the whole process and is restored before any assertion can leave
  // the test.
  const mode_t old = ::umask(022);
  base::ReplaceWhole(dir_ / "g", "x", 0666);
  base::ReplaceWhole(dir_ / "h", "x", 0600);
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "g").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat((dir_ / "h").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileIo, AReplacementDroppedBeforeItsCommitLeavesTheTargetAsItWas) {
  Put(dir_ / "f", "kept");
  {
    // The scope ends without a commit, so the destructor has to remove the temporary file.
    base::Replacement replacement(dir_ / "f");
    replacement.Write(std::string_view("never seen"));
    EXPECT_TRUE(fs::exists(replacement.TemporaryPath()));
    // Hidden, and named so that whoever owns the folder can find one a crash left.
    EXPECT_EQ(replacement.TemporaryPath().filename().string().rfind(base::Replacement::TemporaryPrefix(dir_ / "f"), 0),
              0u);
    EXPECT_EQ(base::Replacement::TemporaryPrefix(dir_ / "f"), ".f.tmp-");
  }
  EXPECT_EQ(base::ReadWhole(dir_ / "f"), "kept");
  EXPECT_EQ(Entries(), 1u);
  EXPECT_THROW(base::ReplaceWhole(dir_ / "no-folder" / "f", "x"), base::FileError);
}

}  // namespace
