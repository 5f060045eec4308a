// A script stopped from another thread, and promises rejected with no handler.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/script/watchdog.h"
#include "tests/script/test_support.h"

namespace {

using script::LogLevel;
using script::ScriptError;
using script_test::Fixture;

// Counts the entries at Error level that contain the text; the comparison adds 1 or 0. The same
// text logged at another level is not counted.
int ErrorsContaining(const script_test::LogRecorder& log, const std::string& part) {
  int n = 0;
  for (const auto& [level, message] : log.entries()) n += level == LogLevel::Error && message.find(part) != std::string::npos;
  return n;
}

TEST(Watchdog, StopsAScriptThatRunsPastItsLimitAndSaysWhereItWas) {
  Fixture f;
  f.loader->modules["lib/spin.js"] = "exports.spin = function spin() {\n  for (;;) {}\n};";
  auto env = f.Make();
  env->Eval("globalThis.spin = require('./lib/spin').spin;");
  // Makes a new watchdog for each case, since its time starts when it is made. Each is destroyed
  // at the end of its block, so it cannot stop the checks that follow.
  const auto stopping = [] {
    return std::make_unique<script::Watchdog>(std::chrono::milliseconds(50), std::chrono::milliseconds(50),
                                              "script stopped: it ran past the time limit");
  };
  // Called by the host: the caller gets the failure.
  {
    auto watchdog = stopping();
    try {
      env->Eval("spin();");
      FAIL() << "the loop ended by itself";
    } catch (const ScriptError& e) {
      EXPECT_STREQ(e.what(), "script stopped: it ran past the time limit");
      EXPECT_NE(e.stack().find("at spin (lib/spin.js:2:"), std::string::npos) << e.stack();
    }
    EXPECT_TRUE(watchdog->Fired());
  }
  // The host caller already has the exception, so nothing is logged as well.
  EXPECT_TRUE(f.log.entries().empty());
  // Run by the environment itself (a timer): it logs the failure, once.
  {
    auto watchdog = stopping();
    env->Eval("setTimeout(spin, 0);");
    env->Tick();
  }
  EXPECT_EQ(ErrorsContaining(f.log, "script stopped: it ran past the time limit\n    at spin (lib/spin.js:2:"), 1);
  // With the count above, this shows that the single entry holds both the message and the place.
  EXPECT_EQ(f.log.entries().size(), 1u);
  EXPECT_EQ(env->Eval<int>("6 * 7"), 42);  // the environment goes on
  env->Dispose();
}

// The two blocks take one limit away at a time: first the deadline has passed but the grace is
// long, then the grace is zero but the deadline is far off. Neither alone may stop a script.
TEST(Watchdog, StopsNothingWhileFramesKeepEnding) {
  Fixture f;
  auto env = f.Make();
  {
    // Past its deadline from the start, but each frame ends well within the grace.
    script::Watchdog watchdog(std::chrono::seconds(0), std::chrono::hours(1), "never");
    for (int frame = 0; frame < 3; ++frame) {
      // 100000 numbers make 33333 rounds of 0 + 1 + 2, which is 99999, and the last one adds 0. A
      // loop cut short would give less.
      EXPECT_EQ(env->Eval<int>("(() => { let n = 0; for (let i = 0; i < 100000; i++) n += i % 3; return n; })()"), 99999);
      watchdog.Beat();
    }
    EXPECT_FALSE(watchdog.Fired());
  }
  {
    script::Watchdog watchdog(std::chrono::hours(1), std::chrono::seconds(0), "never");
    EXPECT_EQ(env->Eval<int>("(() => { let m = 0; for (let i = 0; i < 1000; i++) m += i; return m; })()"), 499500);
    EXPECT_FALSE(watchdog.Fired());
  }
  env->Dispose();
  // The return value counts the scripts told to stop, and the only environment of this test is
  // disposed.
  EXPECT_EQ(script::StopAllScripts("none alive"), 0);
}

TEST(PromiseRejections, UnhandledOnesReachTheLogOnceWithTheirStackAndLateHandlersWithdrawThem) {
  Fixture f;
  auto env = f.Make();
  // The column in the expected stack is that of new: "Promise.reject(" takes 15 characters, so the
  // error is made at 1:16.
  env->Eval("Promise.reject(new Error('lost'));", "app/lost.js");
  env->Eval("(async function update() {\n  await null;\n  throw new Error('async lost');\n})();", "app/update.js");
  env->Eval("globalThis.late = Promise.reject(new Error('handled later'));");
  // The handler comes in a later Eval but before the first Tick, so the rejection is withdrawn
  // before it can be reported.
  env->Eval("late.catch(() => {});");
  // Here the handler is attached by a microtask that runs in Tick itself, so reporting has to wait
  // until the microtasks are done.
  env->Eval("globalThis.inTick = Promise.reject(new Error('handled in a microtask')); Promise.resolve().then(() => inTick.catch(() => {}));");
  env->Eval("Promise.reject('plain');");
  env->Tick();
  // A second frame, to show that what was reported in the first is not reported again.
  env->Tick();
  EXPECT_EQ(ErrorsContaining(f.log, "unhandled promise rejection: Error: lost\n    at app/lost.js:1:16"), 1);
  EXPECT_EQ(ErrorsContaining(f.log, "unhandled promise rejection: Error: async lost\n    at update (app/update.js:3:9)"), 1);
  EXPECT_EQ(ErrorsContaining(f.log, "unhandled promise rejection: plain\n    at chunk:1:"), 1);
  EXPECT_EQ(ErrorsContaining(f.log, "handled later") + ErrorsContaining(f.log, "handled in a microtask"), 0);
  EXPECT_EQ(f.log.entries().size(), 3u);
  // One left when the environment goes is reported as it goes.
  env->Eval("Promise.reject(new Error('last frame'));", "app/last.js");
  env->Dispose();
  EXPECT_EQ(ErrorsContaining(f.log, "unhandled promise rejection: Error: last frame\n    at app/last.js:1:16"), 1);
  EXPECT_EQ(f.log.entries().size(), 4u);
}

}  // namespace
