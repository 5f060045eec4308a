// Tweens driven by the engine's frame clock: sequences, fades, kill without completion.
#include <gtest/gtest.h>

#include "platform/engine/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"

namespace {

using engine::Engine;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    panel = e.CreateGameObject("panel");
    group = panel->AddComponent<engine::CanvasGroup>();
  }
  // Steps until `pred` holds; returns the number of frames taken (or -1).
  int FramesUntil(const std::function<bool()>& pred, int limit = 2000) {
    for (int n = 1; n <= limit; ++n) {
      e.Step();
      if (pred()) return n;
    }
    return -1;
  }
  std::vector<std::string> calls;
  Engine e;
  std::shared_ptr<engine::GameObject> panel;
  std::shared_ptr<engine::CanvasGroup> group;
};

TEST_F(TweenTest, IntervalThenCallbackFiresAfterExactlyThatMuchFrameTime) {
  // 300 frames at 30 fps: 10 s; at 0.02 s per frame the callback comes on frame 500.
  const float duration = static_cast<float>(300) / 30.0f;
  auto seq = tween::NewSequence();
  seq->AppendInterval(duration).AppendCallback([&] { calls.push_back("video done"); });
  seq->SetTarget(panel->GetTransform());
  EXPECT_EQ(FramesUntil([&] { return !calls.empty(); }), 500);
  EXPECT_FALSE(seq->IsActive());
  EXPECT_TRUE(seq->IsComplete());
  EXPECT_EQ(tween::Tweens::Of(e).ActiveCount(), 0);
}

TEST_F(TweenTest, WaitThenFadeThenCallback) {
  auto seq = tween::NewSequence();
  seq->AppendInterval(2).Append(tween::FadeAlpha(group, 0, 1)).AppendCallback([&] { calls.push_back("faded"); });
  e.Step(100);  // 2 s
  EXPECT_FLOAT_EQ(group->GetAlpha(), 1.0f);
  e.Step(25);  // 2.5 s
  EXPECT_NEAR(group->GetAlpha(), 0.5f, 1e-5);
  EXPECT_TRUE(calls.empty());
  e.Step(25);  // 3 s
  EXPECT_FLOAT_EQ(group->GetAlpha(), 0.0f);
  EXPECT_EQ(calls, std::vector<std::string>{"faded"});
}

TEST_F(TweenTest, KillByTargetAndKillAllNeverComplete) {
  auto seq = tween::NewSequence();
  seq->AppendInterval(2).Append(tween::FadeAlpha(group, 0, 1)).AppendCallback([&] { calls.push_back("late"); });
  seq->SetTarget(panel->GetTransform());
  auto other = tween::NewSequence();
  other->AppendInterval(1).AppendCallback([&] { calls.push_back("other"); });
  e.Step(125);  // other fired at 1 s; the fade is half way
  EXPECT_EQ(calls, std::vector<std::string>{"other"});
  EXPECT_EQ(tween::Kill(group), 0);  // the fade belongs to its sequence
  EXPECT_EQ(tween::Kill(panel->GetTransform()), 1);
  EXPECT_FALSE(seq->IsActive());
  EXPECT_FALSE(seq->IsComplete());
  const float frozen = group->GetAlpha();
  e.Step(200);
  EXPECT_FLOAT_EQ(group->GetAlpha(), frozen);
  EXPECT_EQ(calls, std::vector<std::string>{"other"});

  auto a = tween::NewSequence();
  a->AppendInterval(1).AppendCallback([&] { calls.push_back("a"); });
  auto b = tween::FadeAlpha(group, 1, 1);
  EXPECT_EQ(tween::KillAll(), 2);
  e.Step(100);
  EXPECT_EQ(calls, std::vector<std::string>{"other"});
  EXPECT_FLOAT_EQ(group->GetAlpha(), frozen);
}

TEST_F(TweenTest, ACallbackThatKillsItsOwnTargetStopsTheRestAndNewTweensStartNextFrame) {
  auto seq = tween::NewSequence();
  std::shared_ptr<tween::Sequence> started_in_callback;
  seq->AppendInterval(0.1)
      .AppendCallback([&] {
        calls.push_back("first");
        tween::Kill(panel->GetTransform());
        started_in_callback = tween::NewSequence();
        started_in_callback->AppendCallback([&] { calls.push_back("new"); });
      })
      .AppendCallback([&] { calls.push_back("never"); });
  seq->SetTarget(panel->GetTransform());
  e.Step(5);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  e.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "new"}));
}

TEST_F(TweenTest, AFadeWhoseGroupDiesEndsAndItsSequenceKeepsItsTiming) {
  auto seq = tween::NewSequence();
  auto fade = tween::FadeAlpha(group, 0, 1);
  seq->Append(fade).AppendCallback([&] { calls.push_back("after"); });
  e.Step(10);
  Engine::Destroy(panel);
  e.Step(2);
  EXPECT_TRUE(fade->IsKilled());
  EXPECT_EQ(FramesUntil([&] { return !calls.empty(); }), 38);  // still at 1 s
}

TEST_F(TweenTest, SequencesRefuseChangesOnceStartedAndTweensThatAlreadyRan) {
  auto fade = tween::FadeAlpha(group, 0, 1);
  auto seq = tween::NewSequence();
  EXPECT_THROW(seq->Append(seq), std::invalid_argument);
  EXPECT_THROW(seq->AppendInterval(-1), std::invalid_argument);
  e.Step();
  EXPECT_THROW(seq->AppendInterval(1), std::logic_error);  // empty: completed on its first frame
  auto fresh = tween::NewSequence();
  EXPECT_THROW(fresh->Append(fade), std::invalid_argument);  // the fade has run
  fresh->AppendInterval(1);
  auto nested = tween::FadeAlpha(group, 1, 1);
  fresh->Append(nested);
  EXPECT_THROW(tween::NewSequence()->Append(nested), std::invalid_argument);
  EXPECT_THROW(tween::FadeAlpha(nullptr, 0, 1), std::invalid_argument);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheTimelineGoesOn) {
  testing::internal::CaptureStderr();
  auto seq = tween::NewSequence();
  seq->AppendCallback([] { throw std::runtime_error("callback failed"); }).AppendCallback([&] {
    calls.push_back("next");
  });
  e.Step();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[exception] callback failed"), std::string::npos);
  EXPECT_EQ(calls, std::vector<std::string>{"next"});
}

}  // namespace
