// Runs the script-level tests of the script workers in the real main
// environment of a JsManager, over the loader chain scripts pass to
// JsWorker.New: this folder first, then the workers example bundle (whose
// common/jsWorker and worker modules are the fixture). The worker threads
// run in real time while the main side steps its frames, so the runner
// steps until the suite finishes, yielding a millisecond between frames,
// within a bounded real time. Logged exceptions fail the suite unless they
// carry "[expected]".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/script/js_env_eval.h"
#include "src/script_host/js_manager.h"
#include "tests/scripts/folder_loader.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SuiteFiles() {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(fs::path(SCRIPT_TESTS_DIR) / "worker")) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".test.js")) out.push_back("worker/" + name.substr(0, name.size() - 3));
  }
  std::sort(out.begin(), out.end());
  return out;
}

class WorkerScriptSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(WorkerScriptSuite, Passes) {
  const fs::path data = fs::temp_directory_path() / ("worker_scripts_" + std::to_string(::getpid()));
  std::vector<std::string> errors;
  fs::create_directories(data);
  {
    engine::EngineOptions options;
    options.dataPath = data;
    engine::Engine engine(options);
    engine.Log().AddMainThreadListener([&](const std::string& c, const std::string& s, engine::LogType t) {
      if (t == engine::LogType::Exception && c.find("[expected]") == std::string::npos) errors.push_back(c + " " + s);
    });
    auto host = SingletonMono<JsManager>::GetInstance();
    ASSERT_TRUE(host->JsEnv());
    host->Loader()->AddLoader(std::make_shared<script_test::FolderLoader>(SCRIPT_TESTS_DIR), 0);
    host->Loader()->AddLoader(std::make_shared<script_test::FolderLoader>(WORKERS_EXAMPLE_DIR), 1);
    auto& env = *host->JsEnv();
    env.Eval("globalThis.__suite = require('./lib/run')(require('./" + GetParam() + "'));");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!env.Eval<bool>("__suite.finished") && std::chrono::steady_clock::now() < deadline) {
      engine.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(env.Eval<bool>("__suite.finished")) << "the suite did not finish";
    EXPECT_GT(env.Eval<int>("__suite.count"), 0);
    EXPECT_EQ(env.Eval<std::string>("__suite.failures.join('\\n\\n')"), "");
    SingletonMono<JsManager>::ReleaseInstance();
    engine.Step();
  }
  for (const auto& e : errors) ADD_FAILURE() << "unhandled: " << e;
  fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Workers, WorkerScriptSuite, ::testing::ValuesIn(SuiteFiles()), [](const auto& info) {
  std::string name = info.param;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

}  // namespace
