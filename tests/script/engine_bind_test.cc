// The engine's classes under the global Engine, used from scripts.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "tests/script/test_support.h"

namespace {

using script_test::Fixture;

// The engine is a member here rather than made in each test, so it already exists when SetUp
// builds the environment. TearDown disposes the environment while the engine still lives.
class EngineGlobals : public ::testing::Test {
 protected:
  void SetUp() override { env = f.Make(); }
  void TearDown() override { env->Dispose(); }
  std::string Str(const std::string& chunk) { return env->Eval<std::string>(chunk); }

  // Declared first so that it is destroyed last: members go in reverse order, the environment and
  // the fixture before the engine.
  engine::Engine eng;
  Fixture f;
  std::shared_ptr<script::JsEnv> env;
};

TEST_F(EngineGlobals, ScriptsMakeObjectsAndComponentsThatTheEngineOwns) {
  env->Eval(
      "globalThis.go = new Engine.GameObject('hero');"
      "globalThis.text = go.AddComponent(Engine.Text); text.text = 'hi';");
  auto objects = eng.AllGameObjects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->GetName(), "hero");
  auto text = objects[0]->GetComponent<engine::Text>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetText(), "hi");
  EXPECT_TRUE(env->Eval<bool>(
      "go.GetComponent('Text') === text && go.GetComponent(Engine.Graphic) === text && text.gameObject === go"));
  EXPECT_TRUE(env->Eval<bool>("go.transform instanceof Engine.Transform && go.GetComponent(Engine.Image) === null"));
  EXPECT_TRUE(env->Eval<bool>("text instanceof Engine.Component && text instanceof Engine.Object"));
  // The arrow function gives the chunk a value, since try is a statement and has none. A number is
  // neither a class name nor a class, and the error names the method that refused it.
  EXPECT_EQ(Str("(() => { try { go.GetComponent(42); } catch (e) { return e.message; } })()"),
            "invalid arguments to GetComponent");
}

TEST_F(EngineGlobals, TheLivenessTestFollowsDestruction) {
  env->Eval("globalThis.go = new Engine.GameObject('doomed'); Engine.Object.Destroy(go);");
  EXPECT_TRUE(env->Eval<bool>("Engine.Object.IsAlive(go)"));  // carried out at the end of the frame
  eng.Step();
  EXPECT_FALSE(env->Eval<bool>("Engine.Object.IsAlive(go)"));
  EXPECT_FALSE(env->Eval<bool>("Engine.Object.IsAlive(null)"));
}

TEST_F(EngineGlobals, ApplicationTimeLogScenesAndSettings) {
  std::vector<std::string> logged;
  // Each entry is kept as the number of its type, a colon and the text, so one string checks both.
  eng.Log().AddThreadedListener(
      [&](const std::string& condition, const std::string&, engine::LogType type) {
        logged.push_back(std::to_string(static_cast<int>(type)) + ":" + condition);
      });
  eng.Scenes().RegisterScene("Update", [](engine::Engine& e) { e.CreateGameObject("in update"); });
  // Three frames end before frameCount is read, hence "3" below; the Step after LoadScene comes
  // later and does not count.
  eng.Step(3);
  EXPECT_EQ(Str("Engine.Application.version"), eng.Version());
  EXPECT_EQ(Str("String(Engine.Time.frameCount)"), "3");
  env->Eval("Engine.Debug.LogWarning('careful'); Engine.Debug.Log('note');");
  EXPECT_EQ(logged, (std::vector<std::string>{"2:careful", "3:note"}));
  // One chunk sets, asks and deletes, so had keeps the answer from between the two changes and the
  // next check sees the key gone.
  env->Eval(
      "Engine.Settings.SetString('UPDATE_SCRIPT_1.0.0', 'code');"
      "globalThis.had = Engine.Settings.HasKey('UPDATE_SCRIPT_1.0.0');"
      "Engine.Settings.DeleteKey('UPDATE_SCRIPT_1.0.0');");
  EXPECT_TRUE(env->Eval<bool>("had && !Engine.Settings.HasKey('UPDATE_SCRIPT_1.0.0')"));
  EXPECT_EQ(Str("Engine.Settings.GetString('none', 'fallback')"), "fallback");
  // Without a fallback a missing key gives null, which a script can tell from a stored empty
  // string.
  EXPECT_TRUE(env->Eval<bool>("Engine.Settings.GetString('none') === null"));
  env->Eval("Engine.SceneManager.LoadScene('Update');");
  eng.Step();
  EXPECT_EQ(Str("Engine.SceneManager.GetActiveScene().name"), "Update");
  EXPECT_EQ(Str("String(Engine.LogType.Exception)"), "4");
}

TEST(EngineSettingsFromScripts, ASaveThatCannotReachTheDiskIsReportedToScripts) {
  // The process id keeps test programs running at the same time from sharing the path.
  const auto base = std::filesystem::path(testing::TempDir()) / ("settings-unwritable-" + std::to_string(::getpid()));
  std::ofstream(base) << "a file where the data folder should be";  // no one can make a folder here, root included
  {
    engine::Engine eng({.dataPath = base});
    eng.Log().SetStderrLevel(engine::LogType::Exception);
    Fixture f;
    auto env = f.Make();
    EXPECT_TRUE(env->Eval<bool>("Engine.Settings.lastSaveSucceeded"));
    env->Eval("Engine.Settings.SetString('k', 'v');");
    // A failed save only lowers the flag; the value stays readable in memory.
    EXPECT_TRUE(env->Eval<bool>(
        "Engine.Settings.lastSaveSucceeded === false && Engine.Settings.GetString('k') === 'v'"));
    env->Dispose();
  }
  // The block above has ended, so the engine is gone before its data path is removed.
  std::filesystem::remove(base);
}

}  // namespace
