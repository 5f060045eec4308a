/*
 * Gives each boot test its own temporary directory, an engine and a captured log, and takes them
 * down in a fixed order. A test writes the built-in script, calls Boot to create the engine and
 * register the scene, may then seed the settings store, and calls LoadUpdate to load the scene and
 * step frames. Boot has to come before anything that touches the engine, its settings included.
 */
#pragma once
// An engine on a stepped clock with the scene "Update" (a label and the
// Update component), a built-in resources folder and a data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "src/boot/update.h"
#include "src/script_host/js_manager.h"
#include "src/script_host/log_manager.h"

class BootFixture : public ::testing::Test {
 protected:
  static inline const std::string kKey = "UPDATE_SCRIPT_2.5.0";

  BootFixture() {
    std::filesystem::create_directories(root_ / "resources" / "Javascript");
    std::filesystem::create_directories(root_ / "data");
  }
  ~BootFixture() override { std::filesystem::remove_all(root_); }

  void SetBuiltin(const std::string& text) {
    std::ofstream(root_ / "resources" / "Javascript" / "update.js", std::ios::binary) << text;
  }

  // Starts the engine; the scene "Update" is not loaded yet.
  void Boot(std::vector<engine::NetworkInterface> nics = {}, bool showIp = false, bool withLabel = true) {
    engine::EngineOptions options;
    options.dataPath = root_ / "data";
    options.resourcesPath = root_ / "resources";
    options.version = "2.5.0";
    options.networkInterfaces = [nics] { return nics; };
    engine_ = std::make_unique<engine::Engine>(options);
    engine_->Log().AddMainThreadListener([this](const std::string& c, const std::string&, engine::LogType t) {
      // Kept as type number, colon, text: a type 2 message "x" becomes "2:x", the form that Count
      // matches.
      log_.push_back(std::to_string(static_cast<int>(t)) + ":" + c);
    });
    engine_->Scenes().RegisterScene("Update", [this, showIp, withLabel](engine::Engine& e) {
      auto go = e.CreateGameObject("Update");
      std::shared_ptr<engine::Text> label = withLabel ? go->AddComponent<engine::Text>() : nullptr;
      label_ = label;
      // The initialiser captures locals by reference, so it must run within this AddComponent
      // call.
      go->AddComponent<Update>([&](Update& u) {
        u.m_IpAddressTxt = label;
        u.enableShowIp = showIp;
      });
    });
  }

  void LoadUpdate(int frames = 1) {
    engine_->Scenes().LoadScene("Update");
    engine_->Step(frames);
  }

  void TearDown() override {
    // The singletons are released while the engine still exists, and one more frame runs before it
    // is destroyed.
    if (!engine_) return;
    Singleton<LogManager>::ReleaseInstance();
    SingletonMono<JsManager>::ReleaseInstance();
    engine_->Step();
    engine_.reset();
  }

  std::optional<std::string> Setting(const std::string& key) { return engine_->Settings().GetString(key); }
  int Count(const std::string& prefix) const {
    int n = 0;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that adds 0 or 1.
    for (const auto& line : log_) n += line.rfind(prefix, 0) == 0;
    return n;
  }

  std::filesystem::path root_ =
      std::filesystem::temp_directory_path() /
      ("boot_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::string> log_;
  // Weak, so the fixture does not keep the label alive once its scene is gone.
  std::weak_ptr<engine::Text> label_;
};

// A script line that counts its runs in the settings store under `key`.
inline std::string CountRun(const std::string& key) {
  // A missing key reads as 0, so the first run stores "1" and the next "2". The line holds single
  // quotes only and can therefore sit inside a double-quoted script string.
  return "Engine.Settings.SetString('" + key + "', String(Number(Engine.Settings.GetString('" + key +
         "') ?? 0) + 1));";
}
