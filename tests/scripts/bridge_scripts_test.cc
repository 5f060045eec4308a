// Runs the script-level tests of script_bridge/ in real environments: one
// environment per *.test.js file, over a loader rooted at tests/scripts, with
// the test classes of tests/script bound and a stepped clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/script/bind.h"
#include "platform/script/default_loader.h"
#include "tests/scripts/folder_loader.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SuiteFiles() {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(fs::path(SCRIPT_TESTS_DIR) / "script_bridge")) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 8 && name.ends_with(".test.js")) out.push_back(name.substr(0, name.size() - 3));
  }
  std::sort(out.begin(), out.end());
  return out;
}

class ScriptSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptSuite, Passes) {
  auto now = std::make_shared<double>(0);
  std::vector<std::string> logged;
  script::JsEnv env(std::make_shared<script_test::FolderLoader>(SCRIPT_TESTS_DIR, true), -1,
                    script::EnvOptions{[now] { return *now; },
                                       [&](script::LogLevel, std::string_view m) { logged.emplace_back(m); }});
  script::RegisterBoundCallbackShapes(env);
  env.Eval("globalThis.__suite = require('./lib/run')(require('./script_bridge/" + GetParam() + "'));");
  for (int step = 0; step < 100000 && !env.Eval<bool>("__suite.finished"); ++step) {
    *now += 0.01;
    env.Tick();
  }
  ASSERT_TRUE(env.Eval<bool>("__suite.finished")) << "the suite did not finish";
  EXPECT_GT(env.Eval<int>("__suite.count"), 0);
  EXPECT_EQ(env.Eval<std::string>("__suite.failures.join('\\n\\n')"), "");
  for (const auto& m : logged) ADD_FAILURE() << "logged: " << m;
  env.Dispose();
}

INSTANTIATE_TEST_SUITE_P(ScriptBridge, ScriptSuite, ::testing::ValuesIn(SuiteFiles()),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
