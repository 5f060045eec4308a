#pragma once
// The one runner of the script-level suites that need the host: each
// *.test.js file runs in the real main environment of a fresh JsManager over
// an engine with a private data folder, with a loader at index 0 serving
// tests/scripts. Logged exceptions fail the suite unless they carry
// "[expected]" (a failure a suite caused on purpose and checks itself).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/script/js_env_eval.h"
#include "src/script_host/js_manager.h"
#include "tests/scripts/folder_loader.h"

namespace script_test {

// The suites under each folder of tests/scripts, as "folder/name.test".
inline std::vector<std::string> SuiteFiles(const std::vector<std::string>& folders) {
  std::vector<std::string> out;
  for (const std::string& folder : folders) {
    const std::filesystem::path dir = std::filesystem::path(SCRIPT_TESTS_DIR) / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".test.js")) out.push_back(folder + "/" + name.substr(0, name.size() - 3));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A test name from a suite's path.
inline std::string SuiteTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

struct HostSuiteOptions {
  // Further folders served after tests/scripts, in order.
  std::vector<std::filesystem::path> loaderFolders;
  // Runs on the engine before the JsManager starts.
  std::function<void(engine::Engine&)> prepare;
  // Steps the engine's frames as fast as they come, at most `maxFrames`; with
  // `realTime`, a millisecond apart until `timeout`, for suites whose other
  // side (a worker, a server) runs on real time.
  bool realTime = false;
  int maxFrames = 20000;
  std::chrono::seconds timeout{20};
};

// The suite at `suite` ("folder/name.test"), run to its end and checked.
inline void RunHostSuite(const std::string& suite, const HostSuiteOptions& options = {}) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("script_suite_" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  std::vector<std::string> errors;
  {
    engine::EngineOptions engineOptions;
    engineOptions.dataPath = data;
    engine::Engine engine(engineOptions);
    engine.Log().AddMainThreadListener([&](const std::string& c, const std::string& s, engine::LogType t) {
      if (t == engine::LogType::Exception && c.find("[expected]") == std::string::npos) errors.push_back(c + " " + s);
    });
    if (options.prepare) options.prepare(engine);
    auto host = SingletonMono<JsManager>::GetInstance();
    ASSERT_TRUE(host->JsEnv());
    host->Loader()->AddLoader(std::make_shared<FolderLoader>(SCRIPT_TESTS_DIR), 0);
    for (std::size_t i = 0; i < options.loaderFolders.size(); ++i) {
      host->Loader()->AddLoader(std::make_shared<FolderLoader>(options.loaderFolders[i]), static_cast<int>(i + 1));
    }
    auto& env = *host->JsEnv();
    env.Eval("globalThis.__suite = require('./lib/run')(require('./" + suite + "'));");
    const auto until = std::chrono::steady_clock::now() + options.timeout;
    for (int frame = 0; !env.Eval<bool>("__suite.finished"); ++frame) {
      if (options.realTime ? std::chrono::steady_clock::now() >= until : frame >= options.maxFrames) break;
      engine.Step();
      if (options.realTime) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

}  // namespace script_test
