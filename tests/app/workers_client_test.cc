// Script workers through the real client and its frame loop: the workers
// example, blocking calls both ways (one handler past the 1000 ms budget,
// calls going on after it) and a quit hook that never returns. The tsan
// preset runs these over its own client, so a race in the blocking-call
// channel fails them with the sanitizer's exit status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/app/client_run.h"

namespace {

namespace fs = std::filesystem;
using client_test::ClientRun;
using client_test::RunClient;

class WorkersClientTest : public ::testing::Test {
 protected:
  ~WorkersClientTest() override { fs::remove_all(dir_); }

  ClientRun Run(const std::string& bundle, const std::string& limit = "--seconds 60") {
    return RunClient("--data " + (dir_ / "data").string() + " --skip-intro --bundle " + std::string(SOURCE_DIR) +
                     "/" + bundle + " " + limit);
  }

  fs::path dir_ = fs::temp_directory_path() / ("workers_client_test_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(WorkersClientTest, RunsTheWorkersExample) {
  const ClientRun run = Run("examples/workers");
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* line : {"[workers] hello from the worker, main", "[workers] sum of 1..4 is 10",
                           "[workers] upper: QUIET", "[workers] reversed bytes: 3,2,1",
                           "[workers] echoed {\"round\":\"trip\",\"list\":[1,\"two\"]}",
                           "[workers] worker alive after Dispose: false"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
}

TEST_F(WorkersClientTest, BlockingCallsBothWaysOutliveAHandlerPastTheBudget) {
  const ClientRun run = Run("tests/app/bundles/blocking");
  EXPECT_EQ(run.status, 0) << run.output;
  // Every worker call but the slow one is answered; the slow one times out.
  EXPECT_NE(run.output.find("[blocking] worker: 40 answered, 0 refused, slow call: "), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Timeout expired"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[blocking] main: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[blocking] alive after Dispose: false"), std::string::npos) << run.output;
}

// No --seconds: only the bounded ending steps let this run end.
TEST_F(WorkersClientTest, AQuitHookThatLoopsDoesNotHoldDispose) {
  const auto t0 = std::chrono::steady_clock::now();
  const ClientRun run = Run("tests/app/bundles/quit_loop", "");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[quit_loop] Dispose returned in under 2 s, alive: false"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("the quit hook and the last tick ran past 500 ms of Dispose and were stopped"),
            std::string::npos)
      << run.output;
}

}  // namespace
