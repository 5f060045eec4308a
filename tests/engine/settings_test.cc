// The key-value settings store: persistence across engine restarts, deletes,
// an intact file when the writing process dies mid-write, writers in two
// processes at once, and files it cannot use.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/base/file_io.h"
#include "platform/engine/engine.h"
#include "platform/engine/settings_store.h"
#include "tests/engine/test_support.h"

// Tests a store of texts kept in settings.json, mostly by writing through one store and then
// reading the file itself or opening another store on the same folder. Two tests need real
// processes: SpawnSelf starts this test program again, filtered to one writer test, and hands it
// the folder through environment variables. Those writer tests skip themselves in an ordinary run.
// Each test has its own temporary folder, so what is left in it can be checked exactly.
extern char** environ;

namespace {

using engine::Engine;
using engine::EngineOptions;

constexpr int kWritesPerProcess = 150;

// A missing file reads as empty text, which is not valid JSON, so parsing it still fails the test.
std::string ReadFile(const std::filesystem::path& p) { return base::ReadWholeIfExists(p).value_or(""); }

// Runs one test of this program in a child process with `extra` added to the
// environment and, when given, its stdout on `stdout_fd`. Returns its pid.
pid_t SpawnSelf(const std::string& test, const std::vector<std::string>& extra, int stdout_fd = -1, int close_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Runs in the child before the program starts. The duplicate is made first, then the end of the
  // pipe that the child does not need is closed.
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
  if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  env_strings.insert(env_strings.end(), extra.begin(), extra.end());
  // Pointers are taken once env_strings is complete; adding a string later could move the others
  // and leave them dangling.
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  // argv wants writable characters, so the arguments are arrays or strings and not literals.
  char self[] = "/proc/self/exe";
  std::string filter_arg = "--gtest_filter=" + test;
  char* argv[] = {self, filter_arg.data(), nullptr};
  pid_t child = 0;
  const int rc = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number and leaves no usable pid then; -1 makes the callers' check
  // for a positive pid fail.
  return rc == 0 ? child : -1;
}

TEST(Settings, ValuesPersistAcrossAnEngineRestartAndNullDeletes) {
  engine_test::TempDir dir("settings");
  {
    Engine e({.dataPath = dir.path()});
    auto& s = e.Settings();
    EXPECT_EQ(s.GetString("UPDATE_SCRIPT_1.0.0"), std::nullopt);
    // Newline, quotes and non-ASCII bytes all need care in JSON, and have to come back unchanged
    // after the restart.
    s.SetString("UPDATE_SCRIPT_1.0.0", "require('x')\n\"quoted\" \xE4\xB8\xAD");
    s.SetString("gone", "soon");
    s.SetString("empty", "");
    s.SetString("gone", std::nullopt);
    s.DeleteKey("never-there");
    EXPECT_FALSE(s.HasKey("gone"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
  const auto doc = nlohmann::json::parse(ReadFile(dir.path() / "settings.json"));
  // The script and the empty text remain. The deleted key is absent from the file, not stored as
  // null.
  EXPECT_EQ(doc.size(), 2u);

  Engine e({.dataPath = dir.path()});
  EXPECT_EQ(e.Settings().GetString("UPDATE_SCRIPT_1.0.0"), "require('x')\n\"quoted\" \xE4\xB8\xAD");
  // An empty text is a value of its own, distinct from the nullopt of a missing key.
  EXPECT_EQ(e.Settings().GetString("empty"), "");
  EXPECT_FALSE(e.Settings().HasKey("gone"));
}

TEST(Settings, InvalidTextIsRefusedAndLeavesTheStoreAsItWas) {
  engine_test::TempDir dir("settings-utf8");
  Engine e({.dataPath = dir.path()});
  e.Settings().SetString("k", "v");
  // The length is given, so the bytes are taken as they are. 0xFF cannot occur in UTF-8, and the
  // 0xC3 used as a key below is a lead byte with nothing after it.
  EXPECT_THROW(e.Settings().SetString("k", std::string("\xFF\xFE", 2)), std::invalid_argument);
  EXPECT_THROW(e.Settings().SetString(std::string("\xC3", 1), "v"), std::invalid_argument);
  EXPECT_EQ(e.Settings().GetString("k"), "v");
}

TEST(Settings, ACorruptFileIsKeptAsideNamedInTheLogAndTheStoreStartsEmpty) {
  engine_test::TempDir dir("settings-corrupt");
  const std::string corrupt = "{\"k\": \"v\", trunc";
  std::ofstream(dir.path() / "settings.json") << corrupt;
  // Starts before the engine is built, because the file is read and the complaint written during
  // construction.
  testing::internal::CaptureStderr();
  Engine e({.dataPath = dir.path()});
  const auto err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[error] settings file"), std::string::npos);
  EXPECT_FALSE(e.Settings().HasKey("k"));
  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // The name goes on after this prefix, so the folder is searched for it; rfind at position 0
    // means "starts with".
    if (entry.path().filename().string().rfind("settings.json.broken-", 0) == 0) aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), corrupt);  // every byte, for the user to recover by hand
  EXPECT_NE(err.find("kept as " + aside[0].string()), std::string::npos) << err;
  e.Settings().SetString("k", "again");  // and it can be written afresh
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "settings.json"))["k"], "again");
}

// Two stores on one folder stand for two processes: each write merges into
// what the other wrote, and a delete by one reaches the other's next write.
TEST(Settings, WritesMergeIntoWhatAnotherStoreWrote) {
  engine_test::TempDir dir("settings-merge");
  engine::Logger log(std::this_thread::get_id());
  engine::SettingsStore a(dir.path(), log);
  engine::SettingsStore b(dir.path(), log);
  a.SetString("from_a", "1");
  b.SetString("from_b", "2");
  EXPECT_EQ(b.GetString("from_a"), "1");  // b's write read a's key back
  a.SetString("from_b", std::nullopt);    // a had never seen it; the delete still reaches the file
  // b wrote from_b itself and may still hold it, yet this write must not bring back what a
  // deleted.
  b.SetString("again_b", "3");
  const auto doc = nlohmann::json::parse(ReadFile(dir.path() / "settings.json"));
  // from_b is gone and from_a and again_b are left, although neither store wrote both.
  EXPECT_EQ(doc, (nlohmann::json{{"from_a", "1"}, {"again_b", "3"}}));
  a.DeleteAll();
  // Deleting all leaves an empty object in the file, and again_b goes too even though b wrote it.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "settings.json")), nlohmann::json::object());
  EXPECT_TRUE(a.LastSaveSucceeded() && b.LastSaveSucceeded());
}

TEST(Settings, ValuesThatAreNotTextsAreLoggedIgnoredAndKeptInTheFile) {
  engine_test::TempDir dir("settings-types");
  std::ofstream(dir.path() / "settings.json") << R"({"text": "yes", "count": 5, "nested": {"k": [1, 2]}})";
  testing::internal::CaptureStderr();
  Engine e({.dataPath = dir.path()});
  const auto err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[warning] settings file " + (dir.path() / "settings.json").string() +
                     ": the value of 'count' is number, not a text"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("the value of 'nested' is object"), std::string::npos) << err;
  EXPECT_EQ(e.Settings().GetString("text"), "yes");
  EXPECT_FALSE(e.Settings().HasKey("count"));
  // Forces the file to be written again. The values the store ignores must be carried over, or
  // this would lose them.
  e.Settings().SetString("more", "m");
  const auto doc = nlohmann::json::parse(ReadFile(dir.path() / "settings.json"));
  EXPECT_EQ(doc["count"], 5);
  EXPECT_EQ(doc["nested"], nlohmann::json::parse(R"({"k": [1, 2]})"));
  EXPECT_EQ(doc["more"], "m");
}

TEST(Settings, AFailedSaveIsLoggedReportedAndKeptInMemory) {
  engine_test::TempDir dir("settings-unwritable");
  const auto not_a_folder = dir.path() / "file";
  std::ofstream(not_a_folder) << "x";  // a data path no one can create, root included
  engine::Logger log(std::this_thread::get_id());
  engine::SettingsStore store(not_a_folder, log);
  // True before the first save, so callers do not see a failure that has not happened.
  EXPECT_TRUE(store.LastSaveSucceeded());
  testing::internal::CaptureStderr();
  // Does not throw on a failed save: the log and LastSaveSucceeded carry the news, and the value
  // stays readable.
  store.SetString("k", "v");
  const auto err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[error] settings could not be saved to " + (not_a_folder / "settings.json").string()),
            std::string::npos)
      << err;
  EXPECT_FALSE(store.LastSaveSucceeded());
  EXPECT_EQ(store.GetString("k"), "v");
}

TEST(Settings, WithoutADataPathTheStoreIsMemoryOnly) {
  Engine e;
  e.Settings().SetString("k", "v");
  EXPECT_EQ(e.Settings().GetString("k"), "v");
  EXPECT_TRUE(e.Settings().FilePath().empty());
}

// Child side of the crash test: writes a stable key, reports it, then keeps
// rewriting a large value until it is killed. Runs only when spawned.
TEST(SettingsCrashWriter, WritesUntilKilled) {
  const char* dir = std::getenv("ENGINE_SETTINGS_WRITER_DIR");
  // Without this an ordinary run of all tests would enter the endless loop below.
  if (!dir) GTEST_SKIP() << "runs only as the crash test's child process";
  Engine e({.dataPath = dir});
  e.Settings().SetString("stable", "yes");
  std::fputs("ready\n", stdout);
  // Output to a pipe is buffered, so without the flush the parent would go on waiting for "ready".
  std::fflush(stdout);
  // One mebibyte makes a write take long enough for the kill to have a chance of landing inside
  // it.
  std::string big(1 << 20, 'x');
  for (unsigned i = 0;; ++i) {
    // Changes one letter per round and keeps the length: round 27 puts 'b' at index 27. The parent
    // can therefore check the size without knowing which round survived.
    big[i % big.size()] = static_cast<char>('a' + i % 26);
    e.Settings().SetString("big", big);
  }
}

TEST(Settings, NothingIsLostWhenTheProcessDiesMidWrite) {
  engine_test::TempDir dir("settings-crash");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  // The child gets the write end as its stdout and closes the read end.
  const pid_t child = SpawnSelf("SettingsCrashWriter.WritesUntilKilled",
                                {"ENGINE_SETTINGS_WRITER_DIR=" + dir.path().string()}, out[1], out[0]);
  ASSERT_GT(child, 0);
  ::close(out[1]);

  // Wait for "ready" (the stable key is on disk), let a few big writes begin, then kill.
  std::string got;
  // Byte by byte, so the loop stops right at the marker, after whatever GoogleTest printed first.
  // If the child dies, read returns 0 and the loop ends, because the parent has closed its own
  // write end.
  char c;
  while (got.find("ready\n") == std::string::npos && ::read(out[0], &c, 1) == 1) got += c;
  ASSERT_NE(got.find("ready"), std::string::npos) << got;
  const auto file = dir.path() / "settings.json";
  for (int i = 0; i < 3; ++i) {
    // Three changes of the file's time show that the child is in the middle of its writes and not
    // before them.
    const auto before = std::filesystem::last_write_time(file);
    while (std::filesystem::last_write_time(file) == before) {
      // Zero means that the child still runs. If it had ended, the time would not change again and
      // this loop would spin for ever.
      ASSERT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the writer ended early";
    }
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out[0]);
  // Confirms that the signal ended the writer, not an exit of its own.
  EXPECT_TRUE(WIFSIGNALED(status));

  testing::internal::CaptureStderr();
  Engine e({.dataPath = dir.path()});
  const auto err = testing::internal::GetCapturedStderr();
  // Looks for the bare word, so a warning about the file counts as a failure just like an error.
  EXPECT_EQ(err.find("settings"), std::string::npos) << err;  // parsed without complaint
  EXPECT_EQ(e.Settings().GetString("stable"), "yes");
  ASSERT_TRUE(e.Settings().HasKey("big"));
  // The full length shows that the value is a complete one from some round, not a cut one.
  EXPECT_EQ(e.Settings().GetString("big")->size(), 1u << 20);
}

// Child side of the two-writer test: writes its own keys one by one.
TEST(SettingsKeyWriter, WritesItsKeys) {
  const char* dir = std::getenv("ENGINE_SETTINGS_WRITER_DIR");
  const char* who = std::getenv("ENGINE_SETTINGS_WRITER_NAME");
  if (!dir || !who) GTEST_SKIP() << "runs only as the two-writer test's child process";
  engine::Logger log(std::this_thread::get_id());
  engine::SettingsStore store(dir, log);
  for (int i = 0; i < kWritesPerProcess; ++i) {
    store.SetString(std::string(who) + "_" + std::to_string(i), std::to_string(i));
    // A failed assertion gives the child a non-zero exit code, which is how the parent learns of
    // it.
    ASSERT_TRUE(store.LastSaveSucceeded());
  }
}

TEST(Settings, TwoProcessesWritingAtOnceLoseNothingAndNeverShowATornFile) {
  engine_test::TempDir dir("settings-two-writers");
  const auto file = dir.path() / "settings.json";
  std::ofstream(dir.path() / "settings.json.tmp-Ab3dE9") << "{\"half\": ";  // left by a writer that was killed
  std::vector<pid_t> writers;
  for (const char* who : {"first", "second"}) {
    writers.push_back(SpawnSelf("SettingsKeyWriter.WritesItsKeys", {"ENGINE_SETTINGS_WRITER_DIR=" + dir.path().string(),
                                                                    std::string("ENGINE_SETTINGS_WRITER_NAME=") + who}));
    // Both writers must be started before the polling begins, or they would not overlap.
    ASSERT_GT(writers.back(), 0);
  }
  // Poll the file as a third client would while both write.
  int reads = 0;
  std::vector<int> statuses;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (statuses.size() < writers.size()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writers did not finish";
    // Until the first write there is no file, and ReadFile would return empty text that looks
    // torn.
    if (std::filesystem::exists(file)) {
      // With exceptions off, a parse error yields a discarded value. That is not an object, so the
      // next line catches a half-written file.
      const auto doc = nlohmann::json::parse(ReadFile(file), nullptr, false);
      ASSERT_TRUE(doc.is_object()) << "read " << reads << " saw a torn file";
      ++reads;
    }
    for (auto& pid : writers) {
      int status = 0;
      // Asks without blocking, so the file goes on being read while either writer is busy.
      if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
        statuses.push_back(status);
        // Marks the writer as collected. The test for pid > 0 then skips it, since waitpid with 0
        // would mean any child of the process group.
        pid = 0;
      }
    }
  }
  for (const int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto doc = nlohmann::json::parse(ReadFile(file));
  // 2 times 150 is 300 keys: a write that overwrote the other process's keys would leave fewer.
  EXPECT_EQ(doc.size(), 2u * kWritesPerProcess);
  for (const char* who : {"first", "second"}) {
    for (int i = 0; i < kWritesPerProcess; ++i) {
      EXPECT_EQ(doc.value(std::string(who) + "_" + std::to_string(i), ""), std::to_string(i)) << who << " " << i;
    }
  }
  // Besides the file itself only its lock may remain. The half-written temporary file planted at
  // the start must be gone, and no copy may have been set aside as broken.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const auto name = entry.path().filename().string();
    EXPECT_TRUE(name == "settings.json" || name == "settings.json.lock") << name;
  }
  // Without one successful read the check for torn files would have tested nothing.
  EXPECT_GT(reads, 0);
}

}  // namespace
