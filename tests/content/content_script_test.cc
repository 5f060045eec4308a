// Runs the content suites of tests/scripts/content in the real main
// environment of a JsManager, with the game catalog served by a loopback
// HTTP server and loaded into the engine's content system first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/script/js_env_eval.h"
#include "src/boot/content_system.h"
#include "src/script_host/js_manager.h"
#include "tests/content/game_catalog.h"
#include "tests/scripts/folder_loader.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SuiteFiles() {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(fs::path(SCRIPT_TESTS_DIR) / "content")) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".test.js")) out.push_back("content/" + name.substr(0, name.size() - 3));
  }
  std::sort(out.begin(), out.end());
  return out;
}

class ContentScriptSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(ContentScriptSuite, Passes) {
  const fs::path data = fs::temp_directory_path() / ("content_scripts_" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  std::vector<std::string> errors;
  {
    content_test::HttpTestServer server;
    const auto game = content_test::ServeGameCatalog(server);
    engine::EngineOptions options;
    options.dataPath = data;
    engine::Engine engine(options);
    engine.Log().AddMainThreadListener([&](const std::string& c, const std::string& s, engine::LogType t) {
      if (t == engine::LogType::Exception && c.find("[expected]") == std::string::npos) errors.push_back(c + " " + s);
    });
    (void)ContentSystem(engine).LoadCatalog(game.url);
    auto host = SingletonMono<JsManager>::GetInstance();
    ASSERT_TRUE(host->JsEnv());
    host->Loader()->AddLoader(std::make_shared<script_test::FolderLoader>(SCRIPT_TESTS_DIR), 0);
    auto& env = *host->JsEnv();
    env.Eval("globalThis.__suite = require('./lib/run')(require('./" + GetParam() + "'));");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!env.Eval<bool>("__suite.finished") && std::chrono::steady_clock::now() < until) {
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

INSTANTIATE_TEST_SUITE_P(Content, ContentScriptSuite, ::testing::ValuesIn(SuiteFiles()), [](const auto& info) {
  std::string name = info.param;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

}  // namespace
