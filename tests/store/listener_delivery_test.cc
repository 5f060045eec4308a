// The driver's listener off the main thread: results the SDK reports from
// many Java threads at once reach a host callback on the main thread at the
// next frame, in order, none lost; without a main thread to go to they are
// dropped, never run elsewhere.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/android/jvm.h"
#include "platform/engine/engine.h"
#include "src/store/mirsa_anti_addiction.h"
#include "tests/store/standin_sdk.h"

namespace {

using store_test::TarvolmStandIn;

struct Seen {
  std::mutex mutex;
  std::vector<std::pair<std::int32_t, std::optional<std::string>>> results;
  std::vector<std::thread::id> threads;
  MirsaAntiAddiction::Callback Callback() {
    return [this](std::int32_t code, const std::optional<std::string>& msg) {
      std::lock_guard lock(mutex);
      results.emplace_back(code, msg);
      threads.push_back(std::this_thread::get_id());
    };
  }
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return results.size();
  }
};

class ListenerDeliveryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { android::Jvm::Configure({TARVOLM_SDK_STANDIN_JAR, {"-Xmx128m"}}); }
  void SetUp() override { TarvolmStandIn::Reset(); }
};

TEST_F(ListenerDeliveryTest, ManyJavaThreadsReachTheMainThreadInOrder) {
  engine::Engine engine;
  Seen seen;
  MirsaAntiAddiction::Init("threads", nullptr, seen.Callback());
  MirsaAntiAddiction::Startup();
  // initSDK answered from its own thread: queued, not run.
  EXPECT_EQ(seen.Count(), 0U);
  engine.Step();
  ASSERT_EQ(seen.Count(), 1U);
  EXPECT_EQ(seen.results[0], std::make_pair(1000, std::optional<std::string>("init ok")));

  constexpr int kThreads = 8;
  constexpr int kTimes = 200;
  TarvolmStandIn::ReportFromThreads(0, kThreads, kTimes);
  EXPECT_EQ(seen.Count(), 1U);
  engine.Step();
  ASSERT_EQ(seen.Count(), 1U + kThreads * kTimes);
  std::map<int, std::vector<int>> byThread;
  for (std::size_t i = 1; i < seen.results.size(); ++i) byThread[seen.results[i].first / 1000].push_back(seen.results[i].first % 1000);
  ASSERT_EQ(byThread.size(), static_cast<std::size_t>(kThreads));
  for (const auto& [thread, codes] : byThread) {
    std::vector<int> expected(kTimes);
    for (int i = 0; i < kTimes; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(codes, expected) << "thread " << thread;
  }
  for (const auto& id : seen.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(ListenerDeliveryTest, AFailingCallbackIsLoggedAndTheRestAreDelivered) {
  engine::Engine engine;
  std::vector<std::string> errors;
  engine.Log().AddMainThreadListener([&](const std::string& c, const std::string&, engine::LogType t) {
    if (t == engine::LogType::Error) errors.push_back(c);
  });
  std::vector<std::int32_t> codes;
  MirsaAntiAddiction::Init("fails", nullptr, [&](std::int32_t code, const std::optional<std::string>& msg) {
    codes.push_back(code);
    if (msg == "init ok") throw std::runtime_error("refused " + *msg);
  });
  MirsaAntiAddiction::Startup();
  TarvolmStandIn::ReportFromThreads(0, 1, 2);
  engine.Step();
  EXPECT_EQ(codes, (std::vector<std::int32_t>{1000, 1000, 1001}));
  EXPECT_EQ(errors, std::vector<std::string>{"refused init ok"});
}

TEST_F(ListenerDeliveryTest, ResultsAfterTheEngineHasGoneAreDropped) {
  Seen seen;
  {
    engine::Engine engine;
    MirsaAntiAddiction::Init("gone", nullptr, seen.Callback());
    MirsaAntiAddiction::Startup();
    engine.Step();
    ASSERT_EQ(seen.Count(), 1U);
  }
  TarvolmStandIn::ReportFromThreads(0, 2, 5);
  TarvolmStandIn::Report(0, 5, "no main thread");
  EXPECT_EQ(seen.Count(), 1U);
}

}  // namespace
