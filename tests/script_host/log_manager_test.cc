// The log relay across threads, with script listeners of the main environment.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/engine.h"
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

}  // namespace
