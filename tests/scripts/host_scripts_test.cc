// Runs the script-level tests of the host's subsystems in the real main
// environment, on a stepped clock, with the boot, localization and scene
// components registered. Scene files in <folder>/scenes/ are registered
// under their file names.
#include "src/boot/boot_components.h"
#include "src/localization/localization_components.h"
#include "src/scene_bridge/components.h"
#include "tests/scripts/suite_runner.h"
#ifdef HOST_SCRIPTS_STORE
#include "platform/android/jvm.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef HOST_SCRIPTS_STORE
// The store's suites start the JVM, so they run in a program of their own.
const std::vector<std::string> kFolders = {"store"};
#else
const std::vector<std::string> kFolders = {"bridge", "script_host", "engine", "config", "boot", "scene_bridge",
                                          "net",    "db",          "localization", "util"};
#endif

void RegisterSceneFiles(engine::Engine& engine) {
  for (const std::string& folder : kFolders) {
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
  script_test::HostSuiteOptions options;
  options.prepare = [](engine::Engine& engine) {
    RegisterBootComponents(engine.Types());
    RegisterLocalizationComponents(engine.Types());
    // Where the boot component's last phase goes.
    engine.Scenes().RegisterScene("Update", [](engine::Engine&) {});
    RegisterSceneBridgeComponents(engine.Types());
    RegisterSceneFiles(engine);
  };
  script_test::RunHostSuite(GetParam(), options);
}

INSTANTIATE_TEST_SUITE_P(Host, HostScriptSuite,
                         ::testing::ValuesIn(script_test::SuiteFiles(kFolders)),
                         script_test::SuiteTestName);

}  // namespace
