// Hubs and proxies let go off the main thread, and callbacks that outlive
// their environment: the registry lock, posted releases, inert callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/script/bind.h"
#include "src/scene_bridge/components.h"
#include "src/scene_bridge/js_proxy.h"
#include "tests/script/test_support.h"

namespace {

class FinalDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSceneBridgeComponents(eng.Types());
    env = f.Make();
    script::RegisterBoundCallbackShapes(*env);
  }
  void TearDown() override {
    if (!env->IsDisposed()) env->Dispose();
  }

  engine::Engine eng;
  script_test::Fixture f;
  std::shared_ptr<script::JsEnv> env;
};

// Hubs holding script callbacks are dropped on their own threads while the
// main thread makes hubs and disposes them all; each drop leaves the
// registry under its lock and posts its callbacks' release to the
// environment, which frees them at its next tick.
TEST_F(FinalDrop, HubsDroppedOnOtherThreadsWhileTheMainThreadUsesTheRegistry) {
  constexpr int kHubs = 16;
  env->Eval(
      "globalThis.calls = 0;"
      "globalThis.hubs = [];"
      "for (let i = 0; i < 16; i++) {"
      "  const hub = new JsProxy();"
      "  hub.Proxy('Awake', () => calls++);"
      "  hub.Proxy('OnDestroy', () => calls++);"
      "  hub.AddProxy('update', new UpdateProxy());"
      "  hub.GetProxy('update').callback = () => calls++;"
      "  hubs.push(hub);"
      "}");
  std::vector<std::shared_ptr<JsProxy>> held;
  for (int i = 0; i < kHubs; ++i) held.push_back(env->Eval<std::shared_ptr<JsProxy>>("hubs[" + std::to_string(i) + "]"));
  auto proxy = env->Eval<std::shared_ptr<UpdateProxy>>("hubs[0].GetProxy('update')");
  env->Eval("hubs = null;");
  env->Reclaim();  // the scripts' wrappers are gone: these handles are the last holders

  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (auto& hub : held) {
    threads.emplace_back([&go, hub = std::move(hub)]() mutable {
      while (!go.load()) std::this_thread::yield();
      hub.reset();  // the final drop, here
    });
  }
  held.clear();
  go.store(true);
  for (int i = 0; i < 200; ++i) {
    auto fresh = JsProxy::Create();
    if (i % 20 == 0) JsProxy::DisposeAll();
  }
  for (auto& t : threads) t.join();

  EXPECT_FALSE(proxy->GetCallback());  // released by its hub's final drop
  env->Tick();
  EXPECT_EQ(env->Eval<int>("calls"), 0);
  JsProxy::DisposeAll();
}

// A host restart disposes the environment; a proxy still on its object then
// forwards nothing and logs a warning, and the engine goes on.
TEST_F(FinalDrop, CallbacksOfADisposedEnvironmentAreInert) {
  env->Eval(
      "globalThis.go = new Engine.GameObject('kept');"
      "globalThis.hub = go.AddComponent(JsProxy);"
      "hub.Proxy('Update', () => {});"
      "hub.ProxyBool('OnApplicationPause', () => {});");
  eng.Step(2);
  const auto inert = [this] {
    int n = 0;
    for (const auto& [level, text] : f.log.entries())
      n += level == script::LogLevel::Warning && text.find("disposed script environment") != std::string::npos;
    return n;
  };
  EXPECT_EQ(inert(), 0);
  env->Dispose();
  eng.Step(1);
  eng.SetApplicationPause(true);
  EXPECT_EQ(inert(), 2);
  auto objects = eng.AllGameObjects();
  ASSERT_EQ(objects.size(), 1u);
  engine::Engine::Destroy(objects[0]);
  eng.Step(1);  // destruction disposes the hub; nothing touches the dead isolate
  EXPECT_TRUE(eng.AllGameObjects().empty());
}

}  // namespace
