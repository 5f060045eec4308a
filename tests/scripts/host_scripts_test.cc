// Runs the script-level tests of the host's subsystems in the real main
// environment: an engine on a stepped clock, a fresh JsManager, and a loader
// at index 0 that serves this folder. One JsManager per *.test.js file.
// Scene files in <folder>/scenes/ are registered under their file names; an
// exception logged with "[expected]" in its text is one a suite caused on
// purpose (and checks itself), any other fails the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/script/js_env_eval.h"
#include "src/boot/boot_components.h"
#include "src/localization/localization_components.h"
#include "src/scene_bridge/components.h"
#include "src/script_host/js_manager.h"
#include "tests/scripts/folder_loader.h"
#ifdef HOST_SCRIPTS_STORE
#include "platform/android/jvm.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef HOST_SCRIPTS_STORE
// The store's suites start the JVM, so they run in a program of their own.
constexpr const char* kFolders[] = {"store"};
#else
constexpr const char* kFolders[] = {"script_host", "engine", "config", "boot", "scene_bridge", "net", "db", "localization",
                                    "util"};
#endif

std::vector<std::string> SuiteFiles() {
  std::vector<std::string> out;
  for (const char* folder : kFolders) {
    const fs::path dir = fs::path(SCRIPT_TESTS_DIR) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".test.js")) out.push_back(std::string(folder) + "/" + name.substr(0, name.size() - 3));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

void RegisterSceneFiles(engine::Engine& engine) {
  for (const char* folder : kFolders) {
    const fs::path dir = fs::path(SCRIPT_TESTS_DIR) / folder / "scenes";
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".json") engine.Scenes().RegisterSceneFile(entry.path().stem().string(), entry.path());
    }
  }
}

class HostScriptSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(HostScriptSuite, Passes) {
#ifdef HOST_SCRIPTS_STORE
  // Takes effect only if a suite starts the JVM (only the store's does).
  android::Jvm::Configure({TARVOLM_SDK_STANDIN_JAR, {"-Xmx128m"}});
#endif
  const fs::path data = fs::temp_directory_path() / ("host_scripts_" + std::to_string(::getpid()));
  std::vector<std::string> errors;
  fs::create_directories(data);
  {
    engine::EngineOptions options;
    options.dataPath = data;
    engine::Engine engine(options);
    RegisterBootComponents(engine.Types());
    RegisterLocalizationComponents(engine.Types());
    // Where the boot component's last phase goes.
    engine.Scenes().RegisterScene("Update", [](engine::Engine&) {});
    RegisterSceneBridgeComponents(engine.Types());
    RegisterSceneFiles(engine);
    engine.Log().AddMainThreadListener([&](const std::string& c, const std::string& s, engine::LogType t) {
      if (t == engine::LogType::Exception && c.find("[expected]") == std::string::npos) errors.push_back(c + " " + s);
    });
    auto host = SingletonMono<JsManager>::GetInstance();
    ASSERT_TRUE(host->JsEnv());
    host->Loader()->AddLoader(std::make_shared<script_test::FolderLoader>(SCRIPT_TESTS_DIR), 0);
    auto& env = *host->JsEnv();
    env.Eval("globalThis.__suite = require('./lib/run')(require('./" + GetParam() + "'));");
    for (int frame = 0; frame < 20000 && !env.Eval<bool>("__suite.finished"); ++frame) engine.Step();
    ASSERT_TRUE(env.Eval<bool>("__suite.finished")) << "the suite did not finish";
    EXPECT_GT(env.Eval<int>("__suite.count"), 0);
    EXPECT_EQ(env.Eval<std::string>("__suite.failures.join('\\n\\n')"), "");
    SingletonMono<JsManager>::ReleaseInstance();
    engine.Step();
  }
  for (const auto& e : errors) ADD_FAILURE() << "unhandled: " << e;
  fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Host, HostScriptSuite, ::testing::ValuesIn(SuiteFiles()), [](const auto& info) {
  std::string name = info.param;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

}  // namespace
