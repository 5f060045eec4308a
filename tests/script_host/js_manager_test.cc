// The script host's life cycle on a stepped engine.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/script/js_env_eval.h"
#include "src/script_host/js_manager.h"

namespace {

// Drives the JsManager singleton through creation, frames and destruction on an engine that
// advances only when a test calls Step. ReleaseInstance only asks for the destruction; the Step
// after it ends the frame and carries it out, so checks on the disposed state come after that
// Step. What a hook did is read from the engine's Settings, which outlive the script environment,
// and errors that reach the engine are gathered from its log.
class JsManagerTest : public ::testing::Test {
 protected:
  // The step completes the destruction while engine_ still exists. This also runs after tests that
  // have already released the host.
  void TearDown() override {
    SingletonMono<JsManager>::ReleaseInstance();
    engine_.Step();
  }
  std::vector<std::string> Exceptions() const { return exceptions_; }

  engine::Engine engine_;
  std::vector<std::string> exceptions_;
  // Declared last because its initializer uses engine_ and its callback writes to exceptions_, so
  // both must be constructed first.
  engine::Logger::ListenerId listener_ = engine_.Log().AddMainThreadListener(
      [this](const std::string& c, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Exception) exceptions_.push_back(c);
      });
};

TEST_F(JsManagerTest, CreationBuildsTheChainAndTheEnvironment) {
  auto host = SingletonMono<JsManager>::GetInstance();
  EXPECT_EQ(host->GetGameObject()->GetName(), "JsManager");
  ASSERT_TRUE(host->JsEnv());
  ASSERT_TRUE(host->Loader());
  ASSERT_EQ(host->Loader()->packages().size(), 1u);
  // This is the largest 32-bit signed integer, so a loader added with a smaller index, such as 0
  // below, is placed ahead of it.
  EXPECT_EQ(host->Loader()->packages()[0].index, 2147483647);

  // The boot path's loader goes in front of the default module loader.
  auto boot = std::make_shared<JsManager::BufferLoader>();
  boot->AddScript("app/update.js", "module.exports = 40 + 2;");
  host->Loader()->AddLoader(boot, 0);
  EXPECT_EQ(host->Loader()->packages()[0].loader, boot);
  // The request differs from the stored app/update.js in case and has no extension, so the 42 also
  // shows that both are resolved on the way to the added loader.
  EXPECT_EQ(host->JsEnv()->Eval<int>("require('./App/Update')"), 42);
}

TEST_F(JsManagerTest, EachFrameTicksTheEnvironment) {
  auto host = SingletonMono<JsManager>::GetInstance();
  host->JsEnv()->Eval("globalThis.fired = 0; setTimeout(() => fired++, 50);");
  // A frame is 20 ms here: two frames reach 40 ms, short of the 50 ms timer, and two more reach 80
  // ms.
  engine_.Step(2);  // 0.04 s
  EXPECT_EQ(host->JsEnv()->Eval<int>("fired"), 0);
  engine_.Step(2);
  EXPECT_EQ(host->JsEnv()->Eval<int>("fired"), 1);
}

TEST_F(JsManagerTest, QuitHookRunsOnceBeforeDisposal) {
  struct Case {
    const char* name;
    const char* script;
    const char* expected_mark;
  };
  // The hook counts its runs in Settings, so a second call would leave 2 instead of 1. A null mark
  // means the key must not exist afterwards.
  const Case cases[] = {
      {"absent", "", nullptr},
      {"without quit", "globalThis.globalListener = {};", nullptr},
      {"present", "globalThis.globalListener = {quit: {invoke() {"
                  "  const n = Number(Engine.Settings.GetString('quits') ?? 0);"
                  "  Engine.Settings.SetString('quits', String(n + 1)); }}};", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine is shared by all cases, so a count left by one would otherwise carry over to the
    // next.
    engine_.Settings().DeleteKey("quits");
    auto host = SingletonMono<JsManager>::GetInstance();
    host->JsEnv()->Eval(c.script);
    // A weak pointer, so that the test itself does not keep the environment alive past its host.
    std::weak_ptr<script::JsEnv> env = host->JsEnv();
    SingletonMono<JsManager>::ReleaseInstance();
    EXPECT_TRUE(host->JsEnv());  // destruction waits for the end of the frame
    engine_.Step();
    EXPECT_FALSE(host->JsEnv());
    EXPECT_FALSE(host->Loader());
    EXPECT_TRUE(env.expired() || env.lock()->IsDisposed());
    const auto mark = engine_.Settings().GetString("quits");
    if (c.expected_mark) EXPECT_EQ(mark, c.expected_mark);
    else EXPECT_FALSE(mark);
  }
  EXPECT_TRUE(Exceptions().empty());
}

TEST_F(JsManagerTest, AThrowingQuitHookStillDisposesEverything) {
  auto host = SingletonMono<JsManager>::GetInstance();
  host->JsEnv()->Eval("globalThis.globalListener = {quit: {invoke() { throw new Error('quit failed'); }}};");
  // Held strongly here, so that IsDisposed can still be asked after the host has let go of the
  // environment.
  std::shared_ptr<script::JsEnv> env = host->JsEnv();
  auto chain = host->Loader();
  auto extra = std::make_shared<JsManager::BufferLoader>();
  extra->AddScript("x.js", "x");
  chain->AddLoader(extra, 0);
  SingletonMono<JsManager>::ReleaseInstance();
  engine_.Step();
  // The error reaches the engine (the caller of the destruction hook)...
  ASSERT_EQ(Exceptions().size(), 1u);
  EXPECT_NE(Exceptions()[0].find("quit failed"), std::string::npos);
  // ...and nothing is left undisposed.
  EXPECT_TRUE(env->IsDisposed());
  EXPECT_TRUE(chain->packages().empty());
  // Disposing the chain reaches the loaders in it: this one is still held by the test but has lost
  // its script.
  EXPECT_FALSE(extra->FileExists("x.js"));
  EXPECT_FALSE(host->JsEnv());
}

TEST_F(JsManagerTest, AScriptDestroyingItsHostDisposesTheEnvironmentOnceTheCallHasReturned) {
  auto host = SingletonMono<JsManager>::GetInstance();
  std::weak_ptr<script::JsEnv> env = host->JsEnv();
  auto chain = host->Loader();
  // The host is destroyed from inside a running Eval. The host drops its pointers at once, but the
  // environment must survive until the last statement has run, or the call would have nothing to
  // return to.
  host->JsEnv()->Eval(
      "globalThis.globalListener = {quit: {invoke() { Engine.Settings.SetString('quit', 'ran'); }}};"
      "Engine.Object.DestroyImmediate(JsManager.Instance.gameObject);"
      "globalThis.after = 'the call goes on';");
  EXPECT_EQ(engine_.Settings().GetString("quit"), "ran");  // the quit hook runs at once
  EXPECT_FALSE(host->JsEnv());
  EXPECT_FALSE(host->Loader());
  engine_.Step();
  EXPECT_TRUE(env.expired() || env.lock()->IsDisposed());
  EXPECT_TRUE(chain->packages().empty());
  EXPECT_TRUE(Exceptions().empty());
  // A fresh host comes up as usual.
  EXPECT_EQ(SingletonMono<JsManager>::GetInstance()->JsEnv()->Eval<int>("40 + 2"), 42);
}

TEST_F(JsManagerTest, ARoutineOutlivingItsEnvironmentEndsWithOneMessage) {
  int complaints = 0;
  const auto listener = engine_.Log().AddMainThreadListener(
      [&](const std::string&, const std::string&, engine::LogType t) { complaints += t != engine::LogType::Log; });
  // A routine on an object kept across the host's end, never done by itself.
  SingletonMono<JsManager>::GetInstance()->JsEnv()->Eval(
      "const keeper = new Engine.GameObject('keeper');"
      "Engine.Object.DontDestroyOnLoad(keeper);"
      "keeper.AddComponent(Engine.Image).StartRoutine(IEnumeratorUtil.Generator(() => 1, () => false));");
  // Three frames without a complaint show that the routine itself works, so the one message
  // counted later comes from the end of its environment.
  engine_.Step(3);
  EXPECT_EQ(complaints, 0);
  SingletonMono<JsManager>::ReleaseInstance();
  engine_.Step();  // the environment is disposed at the end of this frame
  engine_.Step(10);
  // The advance that failed ends the routine: one message, and none after it.
  EXPECT_EQ(complaints, 1);
  // The callback refers to a local variable, while engine_ outlives this function and is stepped
  // again in TearDown.
  engine_.Log().RemoveListener(listener);
}

}  // namespace
