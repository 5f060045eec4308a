// The log relay across threads, with script listeners of the main environment.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/engine.h"
#include "platform/script/js_env_eval.h"
#include "src/script_host/js_manager.h"
#include "src/script_host/log_manager.h"

namespace {

class LogManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Singleton<LogManager>::ReleaseInstance();
    SingletonMono<JsManager>::ReleaseInstance();
    engine_.Step();
  }
  engine::Engine engine_;
};

TEST_F(LogManagerTest, AScriptListenerOfTheThreadedEventRunsOnTheMainThread) {
  auto env = SingletonMono<JsManager>::GetInstance()->JsEnv();
  env->Eval(
      "globalThis.got = [];"
      "globalThis.relay = new LogManager(); relay.Init();"
      "relay.add_logMessageReceivedThreaded((c, s, t) => got.push(`${c}:${t}`));");
  std::thread worker([] { engine::Debug::LogWarning("from a worker"); });
  worker.join();
  // Queued for the environment's thread: nothing ran on the logging thread.
  EXPECT_EQ(env->Eval<int>("got.length"), 0);
  engine_.Step();
  EXPECT_EQ(env->Eval<std::string>("got.join()"), "from a worker:2");
  env->Eval("relay.Release()");
}

TEST_F(LogManagerTest, AHostListenerOfTheThreadedEventRunsOnTheLoggingThread) {
  auto relay = Singleton<LogManager>::GetInstance();
  std::thread::id seen;
  relay->logMessageReceivedThreaded.Add([&](std::string, std::string, int) { seen = std::this_thread::get_id(); });
  std::thread::id logger;
  std::thread worker([&] {
    logger = std::this_thread::get_id();
    engine::Debug::Log("threaded");
  });
  worker.join();
  EXPECT_EQ(seen, logger);
}

TEST_F(LogManagerTest, ReleaseInstanceDropsListenersAndANewInstanceStartsEmpty) {
  auto first = Singleton<LogManager>::GetInstance();
  int calls = 0;
  first->logMessageReceived.Add([&](std::string, std::string, int) { ++calls; });
  engine::Debug::Log("one");
  Singleton<LogManager>::ReleaseInstance();
  engine::Debug::Log("two");
  auto second = Singleton<LogManager>::GetInstance();
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->logMessageReceived.empty());
  engine::Debug::Log("three");
  EXPECT_EQ(calls, 1);
}

TEST_F(LogManagerTest, ARelayIsHeldFromInitUntilRelease) {
  auto env = SingletonMono<JsManager>::GetInstance()->JsEnv();
  // The script keeps no reference to the relay it subscribes, and the
  // collector runs before the messages come.
  env->Eval(
      "globalThis.got = 0;"
      "(() => {"
      "  const relay = new LogManager(); relay.Init();"
      "  relay.add_logMessageReceived((c, s, t) => { if (t === 0 && c.startsWith('error ')) got++; });"
      "})();");
  env->Reclaim();
  for (int i = 0; i < 100; ++i) engine::Debug::LogError("error " + std::to_string(i));
  EXPECT_EQ(env->Eval<int>("got"), 100);

  // Released, a relay lets go of the engine's log and of its listeners.
  auto relay = std::make_shared<LogManager>();
  std::weak_ptr<LogManager> weak = relay;
  relay->Init();
  relay.reset();
  ASSERT_FALSE(weak.expired());
  weak.lock()->Release();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
