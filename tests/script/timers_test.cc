// Timers on the environment's clock, stepped by the tests.
#include <gtest/gtest.h>

#include "tests/script/test_support.h"

namespace {

using script_test::Fixture;

// Checks script timers against a clock that moves only when a test calls Step, so nothing waits in
// real time. Callbacks push marks into the script array globalThis.log, and Log joins them with
// commas, so one string shows both what ran and in which order. Step moves the clock before it
// ticks, because a due timer runs only inside Tick.
class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    env = f.Make();
    env->Eval("globalThis.log = [];");
  }
  void TearDown() override { env->Dispose(); }
  std::string Log() { return env->Eval<std::string>("log.join(',')"); }
  void Step(double seconds) {
    f.clock.Advance(seconds);
    env->Tick();
  }

  Fixture f;
  std::shared_ptr<script::JsEnv> env;
};

TEST_F(Timers, TimeoutRunsOnceAtTheFirstTickAtOrAfterItsDueTime) {
  env->Eval("setTimeout((a, b) => log.push('t' + a + b), 500, 1, 2);");
  // The clock counts seconds and setTimeout milliseconds: 0.499 s is 1 ms short of the 500 ms
  // delay, and the next step reaches it exactly.
  Step(0.499);
  EXPECT_EQ(Log(), "");
  Step(0.001);
  EXPECT_EQ(Log(), "t12");
  Step(10);
  EXPECT_EQ(Log(), "t12");
}

TEST_F(Timers, IntervalRepeatsUntilClearedAndRunsInDueOrder) {
  env->Eval(
      "globalThis.iv = setInterval(() => log.push('i'), 100);"
      "setTimeout(() => log.push('late'), 150);"
      "setTimeout(() => log.push('early'), 50);");
  Step(0.2);  // all three are due: run in due-time order, the interval once
  EXPECT_EQ(Log(), "early,i,late");
  Step(0.1);
  Step(0.1);
  EXPECT_EQ(Log(), "early,i,late,i,i");
  env->Eval("clearInterval(iv);");
  Step(1);
  EXPECT_EQ(Log(), "early,i,late,i,i");
}

TEST_F(Timers, ClearedTimeoutNeverRunsAndAnErrorIsLoggedWithoutStoppingOthers) {
  // Clearing undefined or an id that was never handed out must not throw, or this Eval would fail
  // the test.
  env->Eval(
      "const id = setTimeout(() => log.push('cleared'), 10); clearTimeout(id);"
      "setTimeout(() => { throw new Error('timer broke'); }, 10);"
      "setTimeout(() => log.push('after'), 20);"
      "clearTimeout(undefined); clearTimeout(12345);");
  Step(1);
  EXPECT_EQ(Log(), "after");
  EXPECT_TRUE(f.log.Contains(script::LogLevel::Error, "timer broke"));
}

TEST_F(Timers, MicrotasksRunAfterEachTimer) {
  env->Eval(
      "setTimeout(() => { Promise.resolve().then(() => log.push('micro')); }, 0);"
      "setTimeout(() => log.push('second'), 0);");
  // A step of zero still ticks, and both timers are already due. Seeing micro first shows that
  // promise jobs run between two timers of one tick, not after the last.
  Step(0);
  EXPECT_EQ(Log(), "micro,second");
}

TEST_F(Timers, ATimerAddedDuringATickWaitsForTheNextTick) {
  env->Eval("setTimeout(() => { log.push('a'); setTimeout(() => log.push('b'), 0); }, 0);");
  Step(0);
  EXPECT_EQ(Log(), "a");
  Step(0);
  EXPECT_EQ(Log(), "a,b");
}

TEST_F(Timers, SetTimeoutNeedsAFunction) {
  EXPECT_THROW(env->Eval("setTimeout('code', 1)"), script::ScriptError);
}

}  // namespace
