// The engine log: type codes, stderr, and delivery to threaded and
// main-thread listeners across threads.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/engine/test_support.h"

namespace {

using engine::Engine;
using engine::LogType;

// Each level is logged once through the engine's log, then one message goes through the static
// Debug call, so the order of the calls is the order that the listener and the stderr text are
// checked in.
TEST(Log, EachLevelCarriesItsTypeCodeAndGoesToStderrWithItsLevel) {
  Engine e;
  engine_test::LogCapture logs(e);
  testing::internal::CaptureStderr();
  e.Log().Error("e");
  e.Log().Assertion("a");
  e.Log().Warning("w");
  e.Log().Info("i");
  // The second argument is the stack trace. On stderr it follows on a line of its own without a
  // level prefix, and the listener gets it apart from the message.
  e.Log().Exception("x", "at Foo.Update");
  engine::Debug::LogWarning("static");
  const auto err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[error] e\n[assert] a\n[warning] w\n[info] i\n[exception] x\nat Foo.Update\n[warning] static\n");
  ASSERT_EQ(logs.entries.size(), 6u);
  // The codes follow the calls above: Error 0, Assertion 1, Warning 2, Info 3, Exception 4. The
  // closing 2 belongs to Debug::LogWarning, which shows that the static call reaches this engine's
  // log.
  const int codes[] = {0, 1, 2, 3, 4, 2};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(static_cast<int>(logs.entries[i].type), codes[i]) << i;
  EXPECT_EQ(logs.entries[4].stackTrace, "at Foo.Update");
}

TEST(Log, OffMainThreadMessagesReachThreadedListenersThereAndMainListenersNextFrame) {
  Engine e;
  const auto main_id = std::this_thread::get_id();
  // The threaded listener runs on the worker, so both vectors are filled and read under this lock.
  std::mutex m;
  std::vector<std::pair<std::string, std::thread::id>> threaded, main;
  e.Log().AddThreadedListener([&](const std::string& c, const std::string&, LogType) {
    std::lock_guard lock(m);
    threaded.emplace_back(c, std::this_thread::get_id());
  });
  e.Log().AddMainThreadListener([&](const std::string& c, const std::string&, LogType) {
    std::lock_guard lock(m);
    main.emplace_back(c, std::this_thread::get_id());
  });
  std::thread::id worker_id;
  std::thread worker([&] {
    worker_id = std::this_thread::get_id();
    engine::Debug::LogError("from worker");
  });
  // The join makes the write to worker_id visible here. No frame has run yet, so the main-thread
  // listener must still have nothing.
  worker.join();
  {
    // The lock ends with this block. Step calls the main-thread listener, which takes the same
    // non-recursive mutex on this very thread.
    std::lock_guard lock(m);
    ASSERT_EQ(threaded.size(), 1u);
    EXPECT_EQ(threaded[0].second, worker_id);
    EXPECT_TRUE(main.empty());  // waits for the next frame
  }
  e.Step();
  {
    std::lock_guard lock(m);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].first, "from worker");
    EXPECT_EQ(main[0].second, main_id);
  }
  // Logged before the lock below is taken, because both listeners run inside this call and lock
  // the mutex themselves.
  e.Log().Info("on main");  // on the main thread: both, at once
  std::lock_guard lock(m);
  EXPECT_EQ(threaded.size(), 2u);
  EXPECT_EQ(main.size(), 2u);
}

TEST(Log, ConcurrentLoggingAndSubscriptionLoseNothing) {
  Engine e;
  std::atomic<int> threaded{0};
  std::atomic<int> main{0};
  e.Log().AddThreadedListener([&](const std::string&, const std::string&, LogType) { ++threaded; });
  e.Log().AddMainThreadListener([&](const std::string&, const std::string&, LogType) { ++main; });
  constexpr int kThreads = 4, kEach = 200;
  testing::internal::CaptureStderr();
  std::atomic<bool> stop{false};
  // Adds and removes a listener over and over, so the listener list keeps changing while four
  // threads deliver through it.
  std::thread churn([&] {
    while (!stop.load()) {
      const auto id = e.Log().AddThreadedListener([](const std::string&, const std::string&, LogType) {});
      e.Log().RemoveListener(id);
    }
  });
  std::vector<std::thread> loggers;
  for (int t = 0; t < kThreads; ++t) {
    loggers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) engine::Debug::Log("m");
    });
  }
  // These frames run alongside the loggers. Whatever is queued after the last of them waits for
  // the Step that follows the joins, and without that Step the main count could fall short of 4 *
  // 200 = 800.
  for (int i = 0; i < 20; ++i) e.Step();
  for (auto& l : loggers) l.join();
  stop.store(true);
  churn.join();
  e.Step();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(threaded.load(), kThreads * kEach);
  EXPECT_EQ(main.load(), kThreads * kEach);
}

TEST(Log, AThrowingListenerDoesNotStopTheOthersAndRemovedListenersStop) {
  Engine e;
  int after = 0;
  const auto bad = e.Log().AddMainThreadListener([](const std::string&, const std::string&, LogType) {
    throw std::runtime_error("listener broke");
  });
  e.Log().AddMainThreadListener([&](const std::string&, const std::string&, LogType) { ++after; });
  testing::internal::CaptureStderr();
  e.Log().Info("one");
  EXPECT_TRUE(e.Log().RemoveListener(bad));
  // The id was used up by the first removal, so a second one reports false.
  EXPECT_FALSE(e.Log().RemoveListener(bad));
  e.Log().Info("two");
  const auto err = testing::internal::GetCapturedStderr();
  // The counter sees "one" although the other listener throws on it, and "two" once that listener
  // is gone.
  EXPECT_EQ(after, 2);
  EXPECT_NE(err.find("log listener failed: listener broke"), std::string::npos);
}

TEST(Log, ThreadsMayKeepLoggingWhileTheEngineEnds) {
  // Each message reaches the ending engine's log whole, or stderr once the
  // engine has gone; never a log being destroyed.
  std::atomic<bool> stop{false};
  std::atomic<int> written{0};
  std::vector<std::thread> writers;
  testing::internal::CaptureStderr();
  {
    auto e = std::make_unique<Engine>();
    e->Log().SetStderrLevel(LogType::Error);
    e->Log().AddThreadedListener([](const std::string& c, const std::string&, LogType) { EXPECT_EQ(c, "tick"); });
    for (int i = 0; i < 4; ++i) {
      writers.emplace_back([&] {
        while (!stop.load()) {
          engine::Debug::Log("tick");
          written.fetch_add(1);
        }
      });
    }
    while (written.load() < 1000) std::this_thread::yield();
    // At least 1000 messages have been logged by now and the writers are still looping, so the
    // engine is destroyed in the midst of their calls.
    e.reset();
  }
  // Set only after the engine is gone, so the writers can go on logging without one.
  stop = true;
  for (auto& t : writers) t.join();
  const auto err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("[error]"), std::string::npos);
}

TEST(Log, WithoutAnEngineMessagesGoToStderrOnly) {
  testing::internal::CaptureStderr();
  engine::Debug::LogError("nobody listens");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] nobody listens\n");
}

}  // namespace
