// Routines: start, next-frame and timed resumption, stopping, death with the component.
#include <gtest/gtest.h>

#include <utility>

#include "platform/engine/engine.h"
#include "tests/engine/test_support.h"

namespace {

using engine::Engine;
using engine::YieldInstruction;
using engine_test::Journal;
using Lines = std::vector<std::string>;

// Checks when routines run and when they stop, by having them write numbered lines to a journal
// and comparing that with whole frames. Counter builds the usual routine: it logs a step,
// optionally calls back into the test in the middle, and yields one chosen instruction until its
// steps are used up. Host gives such routines a component to live on. The first step runs inside
// StartRoutine, so tests drain the journal after starting a routine and then count resumptions
// from step 1.
class Host : public engine::Component {};

// A routine that writes "<tag>:<step>" and yields `yield` for `steps` steps.
std::shared_ptr<engine::Routine> Counter(Journal& j, std::string tag, int steps,
                                         YieldInstruction yield = YieldInstruction::NextFrame(),
                                         std::function<void(int)> during = {}) {
  // On the heap because the lambda is not mutable and copies of it have to share one count.
  auto n = std::make_shared<int>(0);
  return engine::MakeRoutine([&j, tag, steps, yield, during, n](YieldInstruction& y) {
    // Ending takes one silent call more than there are steps: with 3 steps, the calls write 0, 1
    // and 2, and the fourth returns false.
    if (*n == steps) return false;
    j.Add(tag + ":" + std::to_string(*n));
    // Sits between the two lines of a step, so a callback that stops the routine shows whether the
    // step still finishes.
    if (during) during(*n);
    j.Add(tag + ":" + std::to_string(*n) + " end");
    ++*n;
    y = yield;
    return true;
  });
}

TEST(Routines, FirstStepRunsInsideStartThenOncePerFrameBetweenUpdateAndLateUpdate) {
  Journal j;
  Engine e;
  auto go = e.CreateGameObject("A");
  engine_test::AddRecorder(go, j, "A");
  auto host = go->AddComponent<Host>();
  j.Take();
  host->StartRoutine(Counter(j, "r", 3));
  EXPECT_EQ(j.Take(), (Lines{"r:0", "r:0 end"}));
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "r:1", "r:1 end", "A.LateUpdate", "A.OnGUI"}));
  // Of these three frames the first writes r:2, the second makes the closing call and the third
  // must not call the routine at all.
  e.Step(3);
  int steps = 0;
  // Compares whole lines, so "r:2 end" is not counted as a second run.
  for (const auto& l : j.Take()) steps += l == "r:2";
  EXPECT_EQ(steps, 1);
}

TEST(Routines, WaitForSecondsResumesAfterThatMuchFrameTime) {
  Journal j;
  Engine e;
  auto host = e.CreateGameObject("A")->AddComponent<Host>();
  // Moves the clock off zero before the start. A wait measured from zero would be due at 0.10 and
  // break the empty check below.
  e.Step();  // t = 0.02
  host->StartRoutine(Counter(j, "w", 2, YieldInstruction::WaitForSeconds(0.1)));
  j.Take();
  e.Step(4);  // t = 0.10
  EXPECT_TRUE(j.Take().empty());
  e.Step();  // t = 0.12 >= 0.02 + 0.1
  EXPECT_EQ(j.Take(), (Lines{"w:1", "w:1 end"}));
  // A wait of zero still waits for the next frame.
  host->StartRoutine(Counter(j, "z", 2, YieldInstruction::WaitForSeconds(0)));
  // Drops z:0, written during the start. The closing call of w is still to come but writes
  // nothing.
  j.Take();
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"z:1", "z:1 end"}));
}

TEST(Routines, EachWaitInstructionResumesAtItsPointOfTheFrame) {
  const struct {
    YieldInstruction yield;
    Lines frame;
  } cases[] = {
      {YieldInstruction::NextFrame(),
       {"A.Start", "A.FixedUpdate", "A.Update", "r:1", "r:1 end", "A.LateUpdate", "A.OnGUI"}},
      {YieldInstruction::WaitForEndOfFrame(),
       {"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI", "r:1", "r:1 end"}},
      {YieldInstruction::WaitForFixedUpdate(),
       {"A.Start", "A.FixedUpdate", "r:1", "r:1 end", "A.Update", "A.LateUpdate", "A.OnGUI"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.yield.kind));
    Journal j;
    // Each case needs a new engine, because A.Start is expected and appears just in an object's
    // first frame.
    Engine e;
    auto go = e.CreateGameObject("A");
    engine_test::AddRecorder(go, j, "A");
    auto host = go->AddComponent<Host>();
    // Ten steps are more than the case uses, so the routine cannot end before the frame under
    // test.
    host->StartRoutine(Counter(j, "r", 10, c.yield));
    j.Take();
    e.Step();
    EXPECT_EQ(j.Take(), c.frame);
  }
}

TEST(Routines, EndOfFrameAndFixedStepWaitsCountTheirOwnPasses) {
  Journal j;
  Engine e;  // fixed step 0.02
  auto host = e.CreateGameObject("A")->AddComponent<Host>();
  host->StartRoutine(Counter(j, "end", 100, YieldInstruction::WaitForEndOfFrame()));
  host->StartRoutine(Counter(j, "fixed", 100, YieldInstruction::WaitForFixedUpdate()));
  // Drains the journal and counts finished steps per tag. The " end" suffix makes each step count
  // once; the "end:" prefix keeps the tag apart from that suffix.
  const auto steps = [&] {
    int end = 0, fixed = 0;
    for (const auto& l : j.Take()) {
      end += l.ends_with(" end") && l.starts_with("end:");
      fixed += l.ends_with(" end") && l.starts_with("fixed:");
    }
    return std::pair{end, fixed};
  };
  // Throws away step 0 of both routines, which ran while they were started.
  steps();
  // Yielded at the end of a frame, the next resumption is the next frame's end.
  e.Step(3);
  // Three frames of 0.02 hold three frame ends and three fixed steps.
  EXPECT_EQ(steps(), std::pair(3, 3));
  // Frames without a fixed step leave the fixed wait pending ...
  e.Step(1, 0.005);
  e.Step(1, 0.005);
  // 0.005 twice is 0.01, short of a fixed step, while both frames reach their end.
  EXPECT_EQ(steps(), std::pair(2, 0));
  // ... and a frame with three fixed steps resumes it three times.
  e.Step(1, 0.05);
  // The 0.01 left over plus 0.05 makes 0.06, three fixed steps in a single frame.
  EXPECT_EQ(steps(), std::pair(1, 3));
}

TEST(Routines, StopFromInsideFinishesTheStepAndLaterRoutinesOfThePassDoNotResume) {
  Journal j;
  Engine e;
  auto host = e.CreateGameObject("A")->AddComponent<Host>();
  auto other = e.CreateGameObject("B")->AddComponent<Host>();
  host->StartRoutine(Counter(j, "self", 5, YieldInstruction::NextFrame(), [&](int step) {
    // Step 1 is the first resumption, so the stop comes in the middle of a pass, before "later" on
    // the same host has had its turn.
    if (step == 1) host->StopAllRoutines();
  }));
  host->StartRoutine(Counter(j, "later", 5));
  other->StartRoutine(Counter(j, "other", 5));
  j.Take();
  e.Step();
  // "later" is gone without a line, while the routine on the other component is untouched by the
  // stop.
  EXPECT_EQ(j.Take(), (Lines{"self:1", "self:1 end", "other:1", "other:1 end"}));
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"other:2", "other:2 end"}));
}

TEST(Routines, StopInsideTheFirstStepEndsTheRoutine) {
  Journal j;
  Engine e;
  auto host = e.CreateGameObject("A")->AddComponent<Host>();
  // Stops the host while StartRoutine is still running the first step. The routine must not be
  // left registered once that call returns.
  host->StartRoutine(Counter(j, "r", 5, YieldInstruction::NextFrame(), [&](int) { host->StopAllRoutines(); }));
  e.Step(2);
  EXPECT_EQ(j.Take(), (Lines{"r:0", "r:0 end"}));
}

TEST(Routines, StopOneRoutineById) {
  Journal j;
  Engine e;
  auto host = e.CreateGameObject("A")->AddComponent<Host>();
  const auto a = host->StartRoutine(Counter(j, "a", 5));
  host->StartRoutine(Counter(j, "b", 5));
  j.Take();
  host->StopRoutine(a);
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"b:1", "b:1 end"}));
}

TEST(Routines, RoutinesDieWithTheirComponent) {
  Journal j;
  Engine e;
  auto host = e.CreateGameObject("A")->AddComponent<Host>();
  host->StartRoutine(Counter(j, "r", 10));
  e.Step();
  Engine::Destroy(host);
  e.Step();  // still pending during this frame's pass: it runs once more
  j.Take();
  e.Step(3);
  EXPECT_TRUE(j.Take().empty());
  // The shared pointer keeps the C++ object valid after the engine has destroyed the component, so
  // the call does reach it and is refused.
  EXPECT_THROW(host->StartRoutine(Counter(j, "late", 1)), std::logic_error);
}

TEST(Routines, AThrowingStepIsLoggedAndEndsTheRoutine) {
  Engine e;
  engine_test::LogCapture logs(e);
  auto host = e.CreateGameObject("A")->AddComponent<Host>();
  int calls = 0;
  host->StartRoutine(engine::MakeRoutine([&](YieldInstruction&) {
    // Call 1 happens inside StartRoutine and call 2 in the first frame. The count staying at 2
    // over the other frames shows that the routine ended.
    if (++calls == 2) throw std::runtime_error("step failed");
    return true;
  }));
  e.Step(3);
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(logs.Count(engine::LogType::Exception), 1);
  EXPECT_EQ(logs.entries[0].condition, "step failed");
}

TEST(Routines, StartingOnAnUnattachedComponentFails) {
  Engine e;
  // Made directly and not through AddComponent, so it belongs to no game object.
  auto loose = std::make_shared<Host>();
  EXPECT_THROW(loose->StartRoutine(engine::MakeRoutine([](YieldInstruction&) { return false; })), std::logic_error);
  auto host = e.CreateGameObject("A")->AddComponent<Host>();
  // invalid_argument is itself a logic_error; naming the narrower type tells a null routine from
  // an unattached component.
  EXPECT_THROW(host->StartRoutine(nullptr), std::invalid_argument);
}

}  // namespace
