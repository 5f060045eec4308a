// Gzip of byte arrays and files, checked against gzip and python3's gzip.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "platform/base/file_io.h"
#include "src/util/compress_util.h"
#include "src/util/gzip_stream.h"
#include "tests/util/util_test_support.h"

namespace {

namespace fs = std::filesystem;
using util_test::Bytes;
using util_test::Quote;
using util_test::RunTool;

// Exercises gzip in memory, through the streaming reader and from file to file, comparing results
// with the input bytes and with outside tools. The file tests share a fixture that owns a
// temporary directory and can assert the exact set of names left in it, which is how stray scratch
// files show up. Tests that depend on permissions run the call in a forked child that gives up
// root and reports through its exit status. The size below is used to build inputs that end just
// past a 1 MiB boundary.
constexpr std::size_t kBufferSize = 1048576;

TEST(CompressUtil, RoundTripsAnyArray) {
  // The inputs are nothing, one byte, random data one byte over 1 MiB, and compressible data that
  // runs five bytes past 3 MiB.
  for (const Bytes& data : {Bytes{}, Bytes{0x42}, util_test::RandomBytes(kBufferSize + 1),
                            util_test::CompressibleBytes(3 * kBufferSize + 5)}) {
    SCOPED_TRACE(data.size());
    const Bytes packed = CompressUtil::Compress(data);
    // A gzip member has a 10-byte header and an 8-byte trailer, so even empty input packs to 18
    // bytes or more. The check is fatal because the next lines index the first two bytes, the gzip
    // magic number.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    EXPECT_EQ(CompressUtil::Decompress(packed), data);
  }
}

// A result may stay long in a script's hands, where V8 sees only its wrapper:
// it holds its bytes, not the room it was made in.
TEST(CompressUtil, ResultsHoldOnlyTheirBytes) {
  for (const Bytes& data : {Bytes{0x42}, util_test::CompressibleBytes(4096), util_test::RandomBytes(4096),
                            util_test::CompressibleBytes(kBufferSize + 5)}) {
    SCOPED_TRACE(data.size());
    const Bytes packed = CompressUtil::Compress(data);
    EXPECT_EQ(packed.capacity(), packed.size());
    const Bytes unpacked = CompressUtil::Decompress(packed);
    EXPECT_EQ(unpacked.capacity(), unpacked.size());
  }
}

TEST(CompressUtil, GzipToolsReadOursAndWeReadTheirs) {
  if (!util_test::HaveTool("gzip") || !util_test::HaveTool("python3")) GTEST_SKIP() << "gzip or python3 missing";
  util_test::TempDir dir;
  util_test::WriteFile(dir / "abc.gz", CompressUtil::Compress(util_test::ToBytes("abc")));
  EXPECT_EQ(RunTool("gzip -dc " + Quote(dir / "abc.gz")).out, "abc");
  util_test::WriteFile(dir / "empty.gz", CompressUtil::Compress(Bytes{}));
  const auto empty = RunTool("gzip -dc " + Quote(dir / "empty.gz"));
  // The status is checked as well as the output, since a gzip that failed would also print
  // nothing.
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");

  // Two members written by python's gzip module, at its highest level.
  const auto theirs = dir / "theirs.gz";
  ASSERT_EQ(RunTool("python3 -c \"import gzip,sys; open(sys.argv[1],'wb').write(gzip.compress(b'first,')"
                    " + gzip.compress(b'second'))\" " + Quote(theirs)).status, 0);
  // Members may follow one another in one gzip file and their contents are joined; a reader that
  // stopped after the first would return only "first,".
  EXPECT_EQ(util_test::ToString(CompressUtil::Decompress(util_test::ReadFile(theirs))), "first,second");
}

TEST(CompressUtil, DamagedDataFailsInsteadOfGivingAShortResult) {
  const Bytes data = util_test::CompressibleBytes(200000);
  const Bytes packed = CompressUtil::Compress(data);
  Bytes badCrc = packed;
  // The trailer is the CRC-32 and then the length, four bytes each, so size - 6 is the third byte
  // of the CRC. Flipping all its bits leaves the compressed data and the length intact, and only
  // the checksum comparison can notice.
  badCrc[packed.size() - 6] ^= 0xFF;
  Bytes badHeader = packed;
  badHeader[0] = 0x1E;
  Bytes trailing = packed;
  trailing.push_back(0x00);
  // The three truncated cases stop inside the trailer, inside the compressed data and right after
  // the 10-byte header, so the end of input is met in different states of the reader.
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
  // The limit is inclusive: 10000 bytes pass with a limit of 10000 and fail with 9999.
  EXPECT_EQ(util::GzipDecompress(packed, 10000).size(), 10000u);
  EXPECT_THROW((void)util::GzipDecompress(packed, 9999), util::InvalidDataError);
  std::size_t seen = 0;
  util::GzipReader reader([&](std::span<const std::uint8_t> p) { seen += p.size(); }, 512, 9999);
  EXPECT_THROW(reader.Write(packed), util::InvalidDataError);
  // The sink may have received output before the error, but never more than the limit.
  EXPECT_LE(seen, 9999u);
}

TEST(CompressUtil, TheStreamingReaderHasNoOutputLimit) {
  // 33 members of 64 MiB of zeros: more than a byte array could hold.
  const Bytes member = CompressUtil::Compress(Bytes(std::size_t{64} << 20, 0));
  std::uint64_t seen = 0;
  util::GzipReader reader([&](std::span<const std::uint8_t> p) { seen += p.size(); });
  // One reader takes all the members, so each Write after the first has to begin a new member
  // where the last one ended. Only the small packed form is held in memory, while the output is
  // merely counted.
  for (int i = 0; i < 33; ++i) reader.Write(member);
  reader.Finish();
  // 33 << 26 is 33 times 64 MiB, or 2,214,592,512 bytes. That is above 2,147,483,647, the largest
  // signed 32-bit count, so the counter has 64 bits.
  EXPECT_EQ(seen, std::uint64_t{33} << 26);
}

// Runs `call` in a child process, as the unprivileged user when the test runs
// as root (who may write anything), and tells how it ended: 0 done, 1 a file
// error, 2 another error.
int AsUser(const std::function<void()>& call) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Status 3 reports that giving up root failed, so this cannot pass for one of the results 0 to
    // 2.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    // Both a normal return and an exception end in _exit, which skips destructors and exit
    // handlers. Otherwise the child would go on as a second copy of the test run and clean up
    // files the parent still uses.
    try {
      call();
      ::_exit(0);
    } catch (const util::FileIOError&) {
      ::_exit(1);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // With WNOHANG waitpid returns 0 while the child still runs, so the loop can watch the clock. A
  // child that hangs is killed after 30 seconds and then reaped, and the test fails instead of
  // blocking.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit status and gives -1 too, which matches none of the
  // expected results.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Googletest builds a new fixture object for each test, so the directory, and with it the files of
// one test, is not shared with the next.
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
    // Comparing whole sets reports a file left over as well as one that is missing, and does not
    // depend on the order in which the directory is listed.
    EXPECT_EQ(present, names);
  }
  util_test::TempDir dir_;
};

TEST_F(CompressFileTest, CompressesAndDecompressesFilesThroughOneBuffer) {
  // Two full MiB and 123 bytes more, so the data spans several buffers of that size and ends in a
  // partial one.
  const Bytes content = util_test::CompressibleBytes(2 * kBufferSize + 123);
  const fs::path source = Make("source.txt", content);
  CompressUtil::Compress(source.string(), (dir_ / "packed.gz").string());
  // The packed file is read back through the array form, and below by gzip, so an error shared by
  // the two file forms cannot cancel itself out.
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
  // The old content is far longer than the result, so bytes left behind its end would show in the
  // comparison.
  const fs::path target = Make("target.gz", util_test::RandomBytes(100000));
  CompressUtil::Compress(source.string(), target.string());
  // This relies on the file form and the array form producing identical packed bytes for the same
  // content.
  EXPECT_EQ(util_test::ReadFile(target), CompressUtil::Compress(util_test::ToBytes("short")));
}

TEST_F(CompressFileTest, FailuresLeaveAnExistingTargetUntouched) {
  const Bytes old = util_test::ToBytes("old target content");
  const fs::path target = Make("target.txt", old);
  const Bytes packed = CompressUtil::Compress(util_test::CompressibleBytes(3 * kBufferSize));
  const fs::path truncated = Make("truncated.gz", Bytes(packed.begin(), packed.end() - 100));
  // The missing bytes are at the end, so the damage is found only after earlier data has been
  // unpacked. The old content survives only if that output did not go straight into the target.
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
  // The hard link is a second name of the same file and the symbolic link resolves to it.
  // Comparing the paths as text would catch only the first of the three targets.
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
  // The result must land in the file the link points to. Replacing the name link.gz itself would
  // leave real.gz empty and turn the link into a regular file.
  EXPECT_EQ(CompressUtil::Decompress(util_test::ReadFile(real)), util_test::ToBytes("abc"));
}

TEST_F(CompressFileTest, PathErrors) {
  const fs::path source = Make("source.txt", util_test::ToBytes("abc"));
  EXPECT_THROW(CompressUtil::Compress(std::nullopt, source.string()), util::ArgumentNullError);
  EXPECT_THROW(CompressUtil::Compress(source.string(), std::nullopt), util::ArgumentNullError);
  // An absent path is an argument error, whereas an empty one is a path that cannot be opened and
  // fails as a file error.
  EXPECT_THROW(CompressUtil::Compress("", (dir_ / "x.gz").string()), util::FileIOError);
  EXPECT_THROW(CompressUtil::Compress(source.string(), ""), util::FileIOError);
  EXPECT_THROW(CompressUtil::Compress(source.string(), (dir_ / "no" / "dir.gz").string()), util::FileNotFoundError);
  EXPECT_THROW(CompressUtil::Compress(dir_.Path().string(), (dir_ / "x.gz").string()), util::FileIOError);
  fs::create_directory(dir_ / "sub");
  EXPECT_THROW(CompressUtil::Compress(source.string(), (dir_ / "sub").string()), util::FileIOError);
  // No x.gz is present: a call that fails on its source must not leave an output behind.
  ExpectOnly({"source.txt", "sub"});
}

TEST_F(CompressFileTest, PathsWithANulNameNoFile) {
  const fs::path source = Make("source.txt", util_test::ToBytes("abc"));
  // The length is given because construction from the literal alone would stop at its leading zero
  // byte and yield an empty string. The five bytes are the zero and ".png".
  const std::string nul("\0.png", 5);
  const std::string target = (dir_ / "target.gz").string();
  for (const bool compress : {true, false}) {
    const auto run = [compress](const std::string& from, const std::string& to) {
      if (compress) CompressUtil::Compress(from, to);
      else CompressUtil::Decompress(from, to);
    };
    EXPECT_THROW(run(source.string() + nul, target), util::FileNotFoundError);
    EXPECT_THROW(run(source.string(), target + nul), util::FileNotFoundError);
  }
  try {
    CompressUtil::Compress(source.string() + nul, target);
  } catch (const util::FileNotFoundError& e) {
    // The zero byte appears in the message as a backslash and a 0. A raw one would end the C
    // string that what() returns, and the rest of the name would be lost.
    EXPECT_EQ(std::string(e.what()), "No file at '" + source.string() + "\\0.png'.");
  }
  // Neither the text before the U+0000 nor anything else was written.
  ExpectOnly({"source.txt"});
}

// The target ends as opened for writing, created or truncated: whatever its
// name stands for stays, and only the content changes.
TEST_F(CompressFileTest, TargetsKeepWhatTheyAre) {
  const Bytes content = util_test::ToBytes("the new content");
  const Bytes packed = CompressUtil::Compress(content);
  const fs::path source = Make("source.txt", content);
  const Bytes old = util_test::ToBytes("old");

  // A file with a second name: both names see the new content.
  const fs::path linked = Make("linked.gz", old);
  fs::create_hard_link(linked, dir_ / "other-name.gz");
  CompressUtil::Compress(source.string(), linked.string());
  EXPECT_EQ(util_test::ReadFile(dir_ / "other-name.gz"), packed);
  // Renaming a new file over linked.gz would separate the two names, leaving the old content under
  // other-name.gz and a link count of 1.
  EXPECT_EQ(fs::hard_link_count(linked), 2u);

  // A device node stays a device node.
  fs::path device = "/dev/null";
  // Root would be able to replace the system's /dev/null, so a root run works on a node of its own
  // with the same device numbers. Other users cannot replace the real one and may use it directly.
  if (::geteuid() == 0) {
    device = dir_ / "null";
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  CompressUtil::Compress(source.string(), device.string());
  EXPECT_TRUE(fs::is_character_file(device));

  // A failure leaves a linked file as it was.
  const Bytes truncated(packed.begin(), packed.end() - 4);
  // Without its last four bytes the file lacks only the length field, so all the content unpacks
  // before the fault is found. The target has two names and must be written in place, so the data
  // has to be proved whole before that write starts.
  const fs::path bad = Make("bad.gz", truncated);
  EXPECT_THROW(CompressUtil::Decompress(bad.string(), linked.string()), util::InvalidDataError);
  EXPECT_EQ(util_test::ReadFile(dir_ / "other-name.gz"), packed);
  std::set<std::string> names = {"source.txt", "linked.gz", "other-name.gz", "bad.gz"};
  // The node is in the directory only on a root run; otherwise the device was /dev/null.
  if (device.parent_path() == dir_.Path()) names.insert("null");
  ExpectOnly(names);
}

// A result renamed into place must not drop what the old file had besides
// its content; where it would, the target is written in place instead.
TEST_F(CompressFileTest, ARenamedResultKeepsTheTargetsModeGroupAndAttributes) {
  const Bytes content = util_test::ToBytes("the new content");
  const Bytes packed = CompressUtil::Compress(content);
  const fs::path source = Make("source.txt", content);
  struct Case {
    const char* name;
    mode_t mode;
    gid_t group;     // the user's own when -1
    bool attribute;  // an extended attribute on the target
  };
  const Case cases[] = {
      {"private mode", 0600, static_cast<gid_t>(-1), false},
      {"group readable", 0640, static_cast<gid_t>(-1), false},
      {"another group (only root may give it)", 0660, 65534, false},
      {"an extended attribute", 0644, static_cast<gid_t>(-1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.group != static_cast<gid_t>(-1) && ::geteuid() != 0) continue;
    const fs::path target = Make("target.gz", util_test::ToBytes("old"));
    // The mode is set explicitly because the one a file is created with is reduced by the
    // process's umask.
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    if (c.group != static_cast<gid_t>(-1)) {
      // An owner of -1 leaves the owner as it is, so only the group changes.
      ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), c.group), 0);
    }
    if (c.attribute && ::setxattr(target.c_str(), "user.note", "kept", 4, 0) != 0) continue;  // no user attributes here
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    CompressUtil::Compress(source.string(), target.string());
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(util_test::ReadFile(target), packed);
    // The mask keeps the permission, set-id and sticky bits and drops the file type, which st_mode
    // also carries.
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (c.attribute) {
      // The attribute is four bytes without a terminator; the zeroed array supplies the one that
      // EXPECT_STREQ needs.
      char value[8] = {};
      EXPECT_EQ(::getxattr(target.c_str(), "user.note", value, sizeof value), 4);
      EXPECT_STREQ(value, "kept");
    }
    ExpectOnly({"source.txt", "target.gz"});
    // Removing the target gives the next case a new file, which does not inherit the mode, group
    // or attribute set here.
    fs::remove(target);
  }
}

// While the result is made beside a private target, nobody else may read it.
TEST_F(CompressFileTest, AResultInTheMakingIsTheUsersAlone) {
  // A pipe is a source that stays unfinished as long as the test wishes, which holds the
  // compression midway so that its partial result can be inspected.
  const fs::path fifo = dir_ / "source.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path target = Make("target.gz", util_test::ToBytes("secret"));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  // Read and write on the test's side, so the source has no end until it is closed.
  const int feed = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  ASSERT_EQ(::write(feed, "abc", 3), 3);
  // An exception that left the thread function would end the whole process, so it is carried over
  // and rethrown after the join.
  std::exception_ptr failure;
  std::thread run([&] {
    try {
      CompressUtil::Compress(fifo.string(), target.string());
    } catch (...) {
      failure = std::current_exception();
    }
  });

  // The result appears beside the target while the source is still open.
  fs::path scratch;
  // Up to 10000 rounds with a sleep of 1 ms each, so about ten seconds or more pass before the
  // search is given up.
  for (int i = 0; i < 10000 && scratch.empty(); ++i) {
    for (const auto& e : fs::directory_iterator(dir_.Path())) {
      if (e.path().filename().string().starts_with(base::Replacement::TemporaryPrefix(target))) scratch = e.path();
    }
    if (scratch.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  struct stat st {};
  // The mode must be read before the pipe is closed. Closing ends the source, and the scratch file
  // may then take the target's name at once.
  const bool seen = !scratch.empty() && ::stat(scratch.c_str(), &st) == 0;
  ::close(feed);
  // The join comes before the fatal assertion below, because a failed ASSERT returns from the test
  // and destroying a thread that is still joinable ends the process.
  run.join();
  if (failure) std::rethrow_exception(failure);
  ASSERT_TRUE(seen) << "no result was made beside the target";
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(CompressUtil::Decompress(util_test::ReadFile(target)), util_test::ToBytes("abc"));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CompressFileTest, TargetsTheUserMayOrMayNotWrite) {
  // The unprivileged user must reach the files.
  fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const Bytes content = util_test::ToBytes("the new content");
  const Bytes packed = CompressUtil::Compress(content);
  const fs::path source = Make("source.txt", content);
  fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  const Bytes old = util_test::ToBytes("old");
  const auto compress = [&](const fs::path& target) {
    return AsUser([&] { CompressUtil::Compress(source.string(), target.string()); });
  };
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms writable = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

  // A read-only target is refused and keeps its content.
  const fs::path locked = Make("read-only.gz", old);
  fs::permissions(locked, readOnly);
  // Status 1 is the file error. On a run without root the user owns the folder and could replace
  // the file by a rename, so the refusal has to come from the target's own mode.
  EXPECT_EQ(compress(locked), 1);
  EXPECT_EQ(util_test::ReadFile(locked), old);

  // A writable target in a folder the user may not write is written in place,
  // its result made in the scratch folder first.
  const fs::path scratch = dir_ / "scratch";
  fs::create_directory(scratch);
  fs::permissions(scratch, fs::perms::all);
  fs::create_directory(dir_ / "closed");
  const fs::path inClosed = dir_ / "closed" / "target.gz";
  util_test::WriteFile(inClosed, old);
  fs::permissions(inClosed, writable);
  fs::permissions(dir_ / "closed", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(AsUser([&] { CompressUtil::Compress(source.string(), inClosed.string(), scratch); }), 0);
  EXPECT_EQ(util_test::ReadFile(inClosed), packed);
  // One entry means that only the target is in the closed folder, with no scratch file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "closed"), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_empty(scratch));

  // A writable target that another user owns keeps its owner.
  if (::geteuid() == 0) {
    const fs::path shared = Make("shared.gz", old);
    fs::permissions(shared, writable);
    EXPECT_EQ(compress(shared), 0);
    EXPECT_EQ(util_test::ReadFile(shared), packed);
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    // A file newly made by the child would belong to user 65534. Owner 0 therefore shows that the
    // content went into the existing file.
    EXPECT_EQ(st.st_uid, 0u);
  }
}

}  // namespace
