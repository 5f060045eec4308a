// The update scene's start sequence, hot updates and restarts.
#include "platform/engine/image.h"
#include "platform/tween/tweens.h"
#include "tests/boot/boot_fixture.h"

namespace {

using UpdateTest = BootFixture;

TEST_F(UpdateTest, FirstStartRunsAndStoresTheBuiltinScript) {
  const std::string builtin = CountRun("builtin");
  SetBuiltin(builtin);
  Boot();
  LoadUpdate();
  EXPECT_EQ(Setting("builtin"), "1");
  // The start also stores the script under the versioned key, where the next start finds it.
  EXPECT_EQ(Setting(kKey), builtin);
  EXPECT_EQ(label_.lock()->GetText(), "");  // enableShowIp false: empty label
}

TEST_F(UpdateTest, AStoredScriptRunsInsteadOfTheBuiltin) {
  SetBuiltin(CountRun("builtin"));
  Boot();
  // Written after Boot, which creates the store, and before LoadUpdate, which runs the script
  // found there.
  engine_->Settings().SetString(kKey, CountRun("stored"));
  LoadUpdate();
  EXPECT_EQ(Setting("stored"), "1");
  // The key is absent, not "0": the built-in did not run even once.
  EXPECT_FALSE(Setting("builtin"));
}

TEST_F(UpdateTest, ABadStoredScriptRecoversThroughTheBuiltin) {
  SetBuiltin(CountRun("builtin"));
  Boot();
  engine_->Settings().SetString(kKey, "throw new Error('stored script is broken');");
  LoadUpdate(3);  // failure, one frame of waiting, the reload
  EXPECT_EQ(Setting("builtin"), "1");
  EXPECT_EQ(Count("0:Error: stored script is broken"), 1);
  EXPECT_EQ(Setting(kKey), CountRun("builtin"));  // the retry stored the built-in again
}

// A component whose routine counts frames, and a tween with a pending callback.
struct Busy : engine::Component {
  // Counts the frames the routine has run, so a value that stops growing shows that the routine
  // was stopped.
  int steps = 0;
  bool tweenDone = false;
  void Start() override {
    StartRoutine(engine::MakeRoutine([this](engine::YieldInstruction&) {
      ++steps;
      // True keeps the routine going for another frame, so it ends only when something stops it.
      return true;
    }));
    auto seq = tween::NewSequence();
    // The delay keeps the callback pending when the restart comes, so tweenDone tells a killed
    // tween from a completed one.
    seq->AppendInterval(5);
    seq->AppendCallback([this] { tweenDone = true; });
  }
};

// The built-in registers a quit listener, counts its run, hands over a new script and asks for a
// restart. One count each for "builtin", "quits" and "hot" shows that the old side was told to
// quit once and that the reload ran the new text, not the built-in again.
TEST_F(UpdateTest, HotUpdateRestartsIntoTheNewScript) {
  SetBuiltin(
      "globalThis.globalListener = {quit: {invoke() {" + CountRun("quits") + "}}};" + CountRun("builtin") +
      "Update.updateScript = \"" + CountRun("hot") + "\";"
      "Update.Restart();");
  Boot();
  auto keeper = engine_->CreateGameObject("Keeper");
  // The keeper survives the scene load, so its routine can stop only because the restart stops it,
  // not because its object was destroyed.
  engine::Engine::DontDestroyOnLoad(keeper);
  auto busy = keeper->AddComponent<Busy>();
  LoadUpdate();
  // The restart is only pending at this point, so this is still the first environment. The weak
  // pointer does not prolong its life.
  std::weak_ptr<script::JsEnv> first = SingletonMono<JsManager>::Instance()->JsEnv();
  const int stepsBefore = busy->steps;
  engine_->Step(3);  // wait a frame, tear down, reload
  EXPECT_EQ(Setting("builtin"), "1");
  EXPECT_EQ(Setting("quits"), "1");
  EXPECT_EQ(Setting("hot"), "1");
  EXPECT_TRUE(first.expired() || first.lock()->IsDisposed());
  ASSERT_TRUE(engine::IsAlive(SingletonMono<JsManager>::Instance()));
  // If the first environment is already freed, lock gives null, and the check then also demands
  // that the new host has an environment.
  EXPECT_NE(SingletonMono<JsManager>::Instance()->JsEnv(), first.lock());
  // Routines were stopped and the tween killed without completing.
  const int stepsAfterRestart = busy->steps;
  EXPECT_GT(stepsAfterRestart, stepsBefore);
  // A surviving routine would go on counting during these frames.
  engine_->Step(300);
  EXPECT_EQ(busy->steps, stepsAfterRestart);
  EXPECT_FALSE(busy->tweenDone);
}

TEST_F(UpdateTest, TwoRestartsInOneFrameLoadOnce) {
  // The count goes up before the test, so only the first run sees "1" and restarts. The reloaded
  // run sees "2" and stops there, which leaves two starts if both requests were merged.
  SetBuiltin(CountRun("starts") +
             "if (Engine.Settings.GetString('starts') === '1') { Update.Restart(); Update.Restart(); }");
  Boot();
  LoadUpdate();
  engine_->Step(5);
  EXPECT_EQ(Setting("starts"), "2");
}

TEST_F(UpdateTest, RestartWithoutHostOrRelayStillLoadsTheScene) {
  SetBuiltin(CountRun("starts"));
  Boot();
  engine_->Scenes().RegisterScene("Other", [](engine::Engine&) {});
  engine_->Scenes().LoadScene("Other");
  engine_->Step();
  // "Update" has not been loaded yet, so no script host has been started for the restart to tear
  // down.
  Update::Restart();
  engine_->Step(3);
  EXPECT_EQ(engine_->Scenes().GetActiveScene().name, "Update");
  EXPECT_EQ(Setting("starts"), "1");
}

TEST_F(UpdateTest, TheLabelShowsTheFirstMatchingAddress) {
  struct Case {
    const char* name;
    std::vector<engine::NetworkInterface> nics;
    const char* label;
  };
  const Case cases[] = {
      {"match", {{"lo", {{engine::AddressFamily::IPv4, "127.0.0.1"}}},
                 {"eth0", {{engine::AddressFamily::IPv6, "fe80::1"}, {engine::AddressFamily::IPv4, "192.168.4.7"}}}},
       "IP:192.168.4.7"},
      {"none", {{"eth0", {{engine::AddressFamily::IPv4, "10.0.0.2"}}}}, "IP:ERROR"},
  };
  SetBuiltin("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine of the previous round goes before Boot creates its successor.
    engine_.reset();
    Boot(c.nics, true);
    // A trivial stored script keeps the empty built-in out of this test.
    engine_->Settings().SetString(kKey, "1;");
    LoadUpdate();
    EXPECT_EQ(label_.lock()->GetText(), c.label);
    // The same order as in TearDown, so the next round does not meet singletons tied to the old
    // engine.
    Singleton<LogManager>::ReleaseInstance();
    SingletonMono<JsManager>::ReleaseInstance();
    engine_->Step();
  }
}

TEST_F(UpdateTest, AnUnsetLabelWarnsAndTheBootGoesOn) {
  SetBuiltin(CountRun("builtin"));
  Boot({}, true, false);
  LoadUpdate();
  EXPECT_EQ(Setting("builtin"), "1");
  // Type 2 is the warning; it appears once and the script has run all the same.
  EXPECT_EQ(Count("2:Update: m_IpAddressTxt is not set"), 1);
}

TEST_F(UpdateTest, AFailingAddressLookupShowsErrorAndTheBootGoesOn) {
  SetBuiltin(CountRun("builtin"));
  engine::EngineOptions options;
  options.dataPath = root_ / "data";
  options.resourcesPath = root_ / "resources";
  Boot({}, true);
  engine_.reset();
  // The lookup itself throws, which Boot's list of interfaces cannot express, so this engine is
  // set up by hand.
  options.networkInterfaces = []() -> std::vector<engine::NetworkInterface> {
    throw std::runtime_error("no interfaces here");
  };
  engine_ = std::make_unique<engine::Engine>(options);
  engine_->Scenes().RegisterScene("Update", [this](engine::Engine& e) {
    auto go = e.CreateGameObject("Update");
    auto label = go->AddComponent<engine::Text>();
    label_ = label;
    go->AddComponent<Update>([&](Update& u) {
      u.m_IpAddressTxt = label;
      u.enableShowIp = true;
    });
  });
  LoadUpdate();
  EXPECT_EQ(label_.lock()->GetText(), "IP:ERROR");
  // No version is set in these options, so the key carries the default 1.0.0 and not the fixture's
  // 2.5.0.
  EXPECT_EQ(Setting("UPDATE_SCRIPT_1.0.0"), CountRun("builtin"));
}

}  // namespace
