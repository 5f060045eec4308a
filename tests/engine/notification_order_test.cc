// Order of component notifications within and across frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "tests/engine/test_support.h"

namespace {

using engine::Engine;
using engine_test::AddRecorder;
using engine_test::Journal;
using engine_test::Recorder;
using Lines = std::vector<std::string>;

// Awake and OnEnable are journaled before AddComponent's caller goes on, while Start waits for a
// frame. Take also empties the journal, so each expectation covers only what happened since the
// one before.
TEST(NotificationOrder, AwakeAndEnableInsideAddThenStartBeforeFirstFrame) {
  Journal j;
  Engine e;
  auto go = e.CreateGameObject("A");
  AddRecorder(go, j, "A");
  EXPECT_EQ(j.Take(), (Lines{"A.Awake", "A.OnEnable"}));

  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI"}));
  e.Step();
  // Start is missing here because it runs once in a component's life; the other hooks repeat with
  // each frame.
  EXPECT_EQ(j.Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI"}));
}

TEST(NotificationOrder, ShutdownHooksRunLatestFirstBeforeAnyObjectGoes) {
  Journal j;
  {
    Engine e;
    AddRecorder(e.CreateGameObject("A"), j, "A");
    e.Step();
    // The hooks write to the journal while the engine is being destroyed, which is why the journal
    // is declared outside the engine's block.
    e.AddShutdownHook([&] { j.Add("first hook"); });
    e.AddShutdownHook([&] {
      j.Add("second hook");
      throw std::runtime_error("a hook that fails does not stop the others");
    });
    // Throws away the lines of waking and of the first frame, so that only those of the shutdown
    // are compared.
    j.Take();
  }
  EXPECT_EQ(j.Take(), (Lines{"second hook", "first hook", "A.OnDisable", "A.OnDestroy"}));
}

TEST(NotificationOrder, FixedStepsPerFrameFollowTheClock) {
  // Fixed step 0.02 s: frames of 0.01, 0.01, 0.05 and 0.1 s reach fixed times
  // nothing; 0.04; 0.06 and 0.08; 0.10 to 0.18.
  Journal j;
  Engine e;
  AddRecorder(e.CreateGameObject("A"), j, "A");
  e.Step();  // Start
  j.Take();
  // The first Step leaves the clock at 0.02, and these frames take it to 0.03, 0.04, 0.09, 0.19
  // and 0.19. Reaching a fixed time exactly counts, as at 0.04. The 0.01 left over at 0.09 carries
  // on, so the 0.1 frame holds five steps: 0.10, 0.12, 0.14, 0.16 and 0.18.
  const struct {
    double delta;
    int fixed_steps;
  } frames[] = {{0.01, 0}, {0.01, 1}, {0.05, 2}, {0.1, 5}, {0.0, 0}};
  for (const auto& f : frames) {
    e.Step(1, f.delta);
    int fixed = 0;
    for (const auto& line : j.Take()) fixed += line == "A.FixedUpdate";
    EXPECT_EQ(fixed, f.fixed_steps) << "delta " << f.delta;
  }
  // 0.02 comes from the plain Step and 0.17 is the sum of the deltas. The frame with delta 0 adds
  // no time but still counts, which makes 1 + 5 = 6 frames.
  EXPECT_NEAR(e.Time().time, 0.02 + 0.17, 1e-12);
  EXPECT_EQ(e.Time().frameCount, 6);
}

TEST(NotificationOrder, InactiveObjectWakesAtFirstActivationAndDisabledComponentWaits) {
  Journal j;
  Engine e;
  auto parent = e.CreateGameObject("P");
  auto child = e.CreateGameObject("C", parent);
  // Done before the recorders are added, so adding them does not wake them.
  parent->SetActive(false);
  auto a = AddRecorder(child, j, "A");
  auto b = AddRecorder(child, j, "B");
  b->SetEnabled(false);
  e.Step();
  EXPECT_TRUE(j.Take().empty());
  EXPECT_FALSE(child->ActiveInHierarchy());

  parent->SetActive(true);  // wakes both, enables only A
  EXPECT_EQ(j.Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake"}));
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI"}));

  b->SetEnabled(true);
  a->SetEnabled(false);
  // Both lines are there without a Step: the enable and disable hooks run inside SetEnabled.
  EXPECT_EQ(j.Take(), (Lines{"B.OnEnable", "A.OnDisable"}));
  e.Step();
  // B woke earlier but was disabled, so its Start was held back until the first frame that finds
  // it enabled.
  EXPECT_EQ(j.Take(), (Lines{"B.Start", "B.FixedUpdate", "B.Update", "B.LateUpdate", "B.OnGUI"}));

  a->SetEnabled(true);  // Start ran already: it does not run again
  parent->SetActive(false);
  child->SetActive(false);
  parent->SetActive(true);  // the child's own flag keeps it inactive
  // Four calls leave three lines. Turning off the child is silent because the parent had already
  // made it inactive, and turning the parent back on is silent because the child's own flag is now
  // off.
  EXPECT_EQ(j.Take(), (Lines{"A.OnEnable", "A.OnDisable", "B.OnDisable"}));
  child->SetActive(true);
  e.Step();
  // Coming back brings OnEnable again but neither Awake nor Start, and each pass goes through both
  // components before the next pass begins.
  EXPECT_EQ(j.Take(), (Lines{"A.OnEnable", "B.OnEnable", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                             "A.LateUpdate", "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
}

TEST(NotificationOrder, ComponentAddedDuringUpdateWakesAtOnceAndRunsFromTheNextFrame) {
  Journal j;
  Engine e;
  auto go = e.CreateGameObject("A");
  std::shared_ptr<Recorder> added;
  AddRecorder(go, j, "A", [&](Recorder& self, const std::string& hook) {
    // The pointer doubles as the flag that lets only the first Update add a component.
    if (hook == "Update" && !added) added = AddRecorder(self.GetGameObject(), j, "B");
  });
  j.Take();
  e.Step();
  // B wakes in the middle of A.Update but has not had its Start, so it gets no LateUpdate or OnGUI
  // in this frame.
  EXPECT_EQ(j.Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate",
                             "A.OnGUI"}));
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                             "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
}

// The passes of a frame share one list of components while none is added or
// removed; a change shows in the next pass, and a removed one is let go at once.
TEST(NotificationOrder, ComponentChangesShowInTheNextPassOfTheSameFrame) {
  Journal j;
  Engine e;
  auto go = e.CreateGameObject("A");
  std::shared_ptr<Recorder> added;
  bool once = false;
  AddRecorder(go, j, "A", [&](Recorder& self, const std::string& hook) {
    // The exchange gives back the old value, so this holds only once. Testing the pointer instead
    // would not do: it is reset further down, and the FixedUpdate of the last Step would then add
    // another B.
    if (hook == "FixedUpdate" && !std::exchange(once, true)) added = AddRecorder(self.GetGameObject(), j, "B");
  });
  e.Step();
  // Unlike a component added in Update, one added in FixedUpdate gets its Start before the Update
  // pass and takes part in the rest of the frame.
  EXPECT_EQ(j.Take(), (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "B.Awake", "B.OnEnable", "B.Start",
                             "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
  // Watches the component without owning it. Once the test's own pointer is reset, the weak one
  // can expire only if the engine kept no reference, not even in the list its passes share.
  std::weak_ptr<Recorder> gone = added;
  Engine::DestroyImmediate(added);
  added.reset();
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(j.Take(), (Lines{"B.OnDisable", "B.OnDestroy"}));
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI"}));
}

TEST(NotificationOrder, DestroyDuringNotificationTakesEffectAtEndOfFrame) {
  Journal j;
  Engine e;
  std::shared_ptr<Recorder> b;
  AddRecorder(e.CreateGameObject("A"), j, "A", [&](Recorder&, const std::string& hook) {
    // A is added while b is still empty, so the hook name is tested first; b is followed only in
    // Update, after it has been assigned.
    if (hook == "Update" && b->IsAlive()) {
      Engine::Destroy(b);
      Engine::Destroy(b);  // a second request is a no-op
      EXPECT_TRUE(b->IsAlive());
      EXPECT_TRUE(b->IsPendingDestroy());
    }
  });
  b = AddRecorder(e.CreateGameObject("B"), j, "B");
  e.Step();
  j.Take();  // first frame: both started; B destroyed at its end
  EXPECT_FALSE(b->IsAlive());
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI"}));
}

TEST(NotificationOrder, DestroyedLaterInThePassStillRunsThisFrame) {
  Journal j;
  Engine e;
  std::shared_ptr<Recorder> b;
  bool once = false;
  AddRecorder(e.CreateGameObject("A"), j, "A", [&](Recorder&, const std::string& hook) {
    if (hook == "Update" && !once) {
      once = true;
      Engine::Destroy(b->GetGameObject());
    }
  });
  // Created after A, so it comes later in each pass and the request made in A.Update precedes B's
  // own Update.
  b = AddRecorder(e.CreateGameObject("B"), j, "B");
  j.Take();
  e.Step();
  // The pending B still gets Update, LateUpdate and OnGUI. Its OnDisable and OnDestroy come after
  // the last pass.
  EXPECT_EQ(j.Take(), (Lines{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                             "A.LateUpdate", "B.LateUpdate", "A.OnGUI", "B.OnGUI", "B.OnDisable", "B.OnDestroy"}));
}

TEST(NotificationOrder, DestroyImmediateInsideANotificationSkipsTheRestOfTheFrame) {
  Journal j;
  Engine e;
  std::shared_ptr<Recorder> b;
  AddRecorder(e.CreateGameObject("A"), j, "A", [&](Recorder&, const std::string& hook) {
    // B comes later in this same pass. Its two closing hooks run inside this call, and the pass
    // must then leave it out although it was due next.
    if (hook == "FixedUpdate" && b->IsAlive()) Engine::DestroyImmediate(b);
  });
  b = AddRecorder(e.CreateGameObject("B"), j, "B");
  j.Take();
  e.Step();
  EXPECT_EQ(j.Take(), (Lines{"A.Start", "B.Start", "A.FixedUpdate", "B.OnDisable", "B.OnDestroy", "A.Update",
                             "A.LateUpdate", "A.OnGUI"}));
  EXPECT_FALSE(b->IsAlive());
}

TEST(NotificationOrder, DestroyingAnObjectDisablesThenDestroysItsWholeTree) {
  Journal j;
  Engine e;
  auto root = e.CreateGameObject("root");
  auto child = e.CreateGameObject("child", root);
  auto hidden = e.CreateGameObject("hidden", root);
  // Made inactive before its recorder is added, so that component never wakes and has no OnDestroy
  // to run.
  hidden->SetActive(false);
  AddRecorder(root, j, "R");
  AddRecorder(child, j, "C");
  auto never_woke = AddRecorder(hidden, j, "H");
  j.Take();
  Engine::Destroy(root);
  e.Step();
  const auto lines = j.Take();
  // The frame's ordinary hooks for R and C come first, as destruction waits for the end of the
  // frame. The last four lines show that the whole tree is disabled before any of it is destroyed,
  // parent before child.
  const Lines tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (Lines{"R.OnDisable", "C.OnDisable", "R.OnDestroy", "C.OnDestroy"}));  // no H.OnDestroy
  EXPECT_FALSE(child->IsAlive());
  EXPECT_FALSE(never_woke->IsAlive());
  EXPECT_TRUE(e.AllGameObjects().empty());
}

TEST(NotificationOrder, ExceptionInOneComponentIsLoggedAndTheLoopGoesOn) {
  Journal j;
  Engine e;
  engine_test::LogCapture logs(e);
  AddRecorder(e.CreateGameObject("A"), j, "A", [](Recorder&, const std::string& hook) {
    if (hook == "Update") throw std::runtime_error("boom in update");
  });
  AddRecorder(e.CreateGameObject("B"), j, "B");
  e.Step(2);
  int b_updates = 0, a_updates = 0;
  // A's line is in the journal even though its Update throws, so the count of 2 proves that A was
  // called again in the frame after its first failure.
  for (const auto& l : j.Take()) {
    b_updates += l == "B.Update";
    a_updates += l == "A.Update";
  }
  EXPECT_EQ(a_updates, 2);
  EXPECT_EQ(b_updates, 2);
  ASSERT_EQ(logs.Count(engine::LogType::Exception), 2);
  EXPECT_EQ(logs.entries[0].condition, "boom in update");
  EXPECT_NE(logs.entries[0].stackTrace.find("Recorder.Update"), std::string::npos);
}

// A failure that carries a stack of its own, as a script error does.
class StackedError : public std::runtime_error {
 public:
  StackedError(const std::string& message, std::string stack) : std::runtime_error(message), stack(std::move(stack)) {}
  std::string stack;
};

TEST(NotificationOrder, AFailureIsLoggedWithTheStackItCarriesAboveWhereItReachedTheEngine) {
  Journal j;
  Engine e;
  engine_test::LogCapture logs(e);
  // The reader is given whatever exception reached the engine. For a type other than StackedError
  // the cast yields null and the empty string stands for "no stack", which leaves the engine's own
  // line alone in the log.
  e.SetStackReader([](const std::exception& error) {
    const auto* stacked = dynamic_cast<const StackedError*>(&error);
    return stacked ? stacked->stack : std::string();
  });
  AddRecorder(e.CreateGameObject("A"), j, "A", [](Recorder&, const std::string& hook) {
    if (hook == "Update") throw StackedError("boom in update", "    at update (game.js:3:9)");
  });
  e.AddFrameHook(engine::FramePhase::Update, [] { throw StackedError("boom in a hook", "    at hook (game.js:7:1)"); });
  // Registered in the same phase as the hook that throws above it. Both must run, which gives
  // three logged failures with the component's.
  e.AddFrameHook(engine::FramePhase::Update, [] { throw std::runtime_error("no stack"); });
  e.Step(1);
  ASSERT_EQ(logs.Count(engine::LogType::Exception), 3);
  const struct {
    const char* condition;
    const char* stackTrace;
  } expected[] = {
      {"boom in update", "    at update (game.js:3:9)\nRecorder.Update on 'A'"},
      {"boom in a hook", "    at hook (game.js:7:1)\nframe hook"},
      {"no stack", "frame hook"},
  };
  for (const auto& want : expected) {
    // Looked up by message, so the test does not depend on the order in which the component and
    // the hooks fail.
    const auto found = std::find_if(logs.entries.begin(), logs.entries.end(),
                                    [&](const auto& entry) { return entry.condition == want.condition; });
    ASSERT_NE(found, logs.entries.end()) << want.condition;
    EXPECT_EQ(found->stackTrace, want.stackTrace);
  }
}

TEST(NotificationOrder, ApplicationEventsReachEveryLiveComponentThatWoke) {
  Journal j;
  Engine e;
  AddRecorder(e.CreateGameObject("A"), j, "A");
  // Added active and disabled afterwards, so B has woken. Having woken is what counts for these
  // events, not being enabled.
  AddRecorder(e.CreateGameObject("B"), j, "B")->SetEnabled(false);
  auto hidden = e.CreateGameObject("H");
  hidden->SetActive(false);
  AddRecorder(hidden, j, "H");  // never woke
  j.Take();
  e.SetApplicationFocus(false);
  e.SetApplicationPause(true);
  e.ApplicationQuit();
  // The events are delivered inside the three calls, without a Step, and each reaches A and B
  // before the next one is raised.
  EXPECT_EQ(j.Take(), (Lines{"A.OnApplicationFocus(false)", "B.OnApplicationFocus(false)",
                             "A.OnApplicationPause(true)", "B.OnApplicationPause(true)", "A.OnApplicationQuit",
                             "B.OnApplicationQuit"}));
}

class Unique : public engine::Component {
 public:
  [[nodiscard]] bool OnePerObject() const override { return true; }
};

TEST(NotificationOrder, OnePerObjectTypeRefusesASecondCopy) {
  Engine e;
  engine_test::LogCapture logs(e);
  auto go = e.CreateGameObject("A");
  EXPECT_NE(go->AddComponent<Unique>(), nullptr);
  // The refusal is a null result and one warning, not an exception. The limit holds for each
  // object, so another object can still take a Unique.
  EXPECT_EQ(go->AddComponent<Unique>(), nullptr);
  EXPECT_EQ(go->GetComponents<Unique>().size(), 1u);
  EXPECT_EQ(logs.Count(engine::LogType::Warning), 1);
  EXPECT_NE(e.CreateGameObject("B")->AddComponent<Unique>(), nullptr);
}

TEST(NotificationOrder, RunEndsOnQuitRequestAndRaisesApplicationQuit) {
  Journal j;
  Engine e;
  int updates = 0;
  AddRecorder(e.CreateGameObject("A"), j, "A", [&](Recorder&, const std::string& hook) {
    // The counter grows only on Update. The request is made in the third frame, which is still
    // counted, and Run returns well before its limit of 100.
    if (hook == "Update" && ++updates == 3) engine::Application::Quit();
  });
  e.Run({.maxFrames = 100, .targetFrameRate = 0});
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(e.Time().frameCount, 3);
  // The engine is still alive here, so no OnDisable or OnDestroy has followed the quit event yet.
  EXPECT_EQ(j.lines.back(), "A.OnApplicationQuit");
}

TEST(NotificationOrder, RunStopsAtItsFrameLimit) {
  Engine e;
  e.Run({.maxFrames = 4, .targetFrameRate = 0});
  EXPECT_EQ(e.Time().frameCount, 4);
  // Reaching the limit ends Run without raising a quit request.
  EXPECT_FALSE(e.IsQuitRequested());
}

}  // namespace
