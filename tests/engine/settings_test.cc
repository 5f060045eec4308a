// The key-value settings store: persistence across engine restarts, deletes,
// and an intact file when the writing process dies mid-write.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "tests/engine/test_support.h"

extern char** environ;

namespace {

using engine::Engine;
using engine::EngineOptions;

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Settings, ValuesPersistAcrossAnEngineRestartAndNullDeletes) {
  engine_test::TempDir dir("settings");
  {
    Engine e({.dataPath = dir.path()});
    auto& s = e.Settings();
    EXPECT_EQ(s.GetString("UPDATE_SCRIPT_1.0.0"), std::nullopt);
    s.SetString("UPDATE_SCRIPT_1.0.0", "require('x')\n\"quoted\" \xE4\xB8\xAD");
    s.SetString("gone", "soon");
    s.SetString("empty", "");
    s.SetString("gone", std::nullopt);
    s.DeleteKey("never-there");
    EXPECT_FALSE(s.HasKey("gone"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
  const auto doc = nlohmann::json::parse(ReadFile(dir.path() / "settings.json"));
  EXPECT_EQ(doc.size(), 2u);

  Engine e({.dataPath = dir.path()});
  EXPECT_EQ(e.Settings().GetString("UPDATE_SCRIPT_1.0.0"), "require('x')\n\"quoted\" \xE4\xB8\xAD");
  EXPECT_EQ(e.Settings().GetString("empty"), "");
  EXPECT_FALSE(e.Settings().HasKey("gone"));
}

TEST(Settings, InvalidTextIsRefusedAndLeavesTheStoreAsItWas) {
  engine_test::TempDir dir("settings-utf8");
  Engine e({.dataPath = dir.path()});
  e.Settings().SetString("k", "v");
  EXPECT_THROW(e.Settings().SetString("k", std::string("\xFF\xFE", 2)), std::invalid_argument);
  EXPECT_THROW(e.Settings().SetString(std::string("\xC3", 1), "v"), std::invalid_argument);
  EXPECT_EQ(e.Settings().GetString("k"), "v");
}

TEST(Settings, ACorruptFileIsReportedAndTheStoreStartsEmpty) {
  engine_test::TempDir dir("settings-corrupt");
  std::ofstream(dir.path() / "settings.json") << "{\"k\": \"v\", trunc";
  testing::internal::CaptureStderr();
  Engine e({.dataPath = dir.path()});
  const auto err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[error] settings file"), std::string::npos);
  EXPECT_FALSE(e.Settings().HasKey("k"));
  e.Settings().SetString("k", "again");  // and it can be written afresh
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "settings.json"))["k"], "again");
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
  if (!dir) GTEST_SKIP() << "runs only as the crash test's child process";
  Engine e({.dataPath = dir});
  e.Settings().SetString("stable", "yes");
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  std::string big(1 << 20, 'x');
  for (unsigned i = 0;; ++i) {
    big[i % big.size()] = static_cast<char>('a' + i % 26);
    e.Settings().SetString("big", big);
  }
}

TEST(Settings, NothingIsLostWhenTheProcessDiesMidWrite) {
  engine_test::TempDir dir("settings-crash");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string filter = "--gtest_filter=SettingsCrashWriter.WritesUntilKilled";
  const std::string env_dir = "ENGINE_SETTINGS_WRITER_DIR=" + dir.path().string();
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  env_strings.push_back(env_dir);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  std::string filter_arg = filter;
  char* argv[] = {self, filter_arg.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  // Wait for "ready" (the stable key is on disk), let a few big writes begin, then kill.
  std::string got;
  char c;
  while (got.find("ready\n") == std::string::npos && ::read(out[0], &c, 1) == 1) got += c;
  ASSERT_NE(got.find("ready"), std::string::npos) << got;
  const auto file = dir.path() / "settings.json";
  for (int i = 0; i < 3; ++i) {
    const auto before = std::filesystem::last_write_time(file);
    while (std::filesystem::last_write_time(file) == before) {
      ASSERT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the writer ended early";
    }
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out[0]);
  EXPECT_TRUE(WIFSIGNALED(status));

  testing::internal::CaptureStderr();
  Engine e({.dataPath = dir.path()});
  const auto err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("settings"), std::string::npos) << err;  // parsed without complaint
  EXPECT_EQ(e.Settings().GetString("stable"), "yes");
  ASSERT_TRUE(e.Settings().HasKey("big"));
  EXPECT_EQ(e.Settings().GetString("big")->size(), 1u << 20);
}

}  // namespace
