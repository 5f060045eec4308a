// The boot sequence on a stepped clock, from the client's own boot scene
// file: video for the clip's length, panel 2 s plus a 1 s fade, then
// "Update"; Skip in each phase; timelines outliving their component.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/tween/tweens.h"
#include "src/boot/boot_components.h"
#include "src/boot/onload.h"

namespace {

constexpr double kFrame = 0.1;
// Engine time is a sum of many 0.1 s steps, which a double cannot hold exactly, so times are
// compared with this margin.
constexpr double kTolerance = 1e-6;

// Runs the boot scene on an engine that advances kFrame per step. Boot must come first, since the
// other helpers dereference engine_ and onload_. Holding onload_ as a shared pointer lets a test
// ask IsAlive after the scene has been replaced. Tests that boot in a loop drop onload_ and then
// engine_ before the next round.
class OnloadTest : public ::testing::Test {
 protected:
  // Loads the boot scene with a clip of `frames` at `rate` and runs its first frame.
  void Boot(std::uint64_t frames, double rate) {
    engine::EngineOptions options;
    options.stepDeltaTime = kFrame;
    engine_ = std::make_unique<engine::Engine>(options);
    RegisterBootComponents(engine_->Types());
    engine_->Log().AddMainThreadListener([this](const std::string& c, const std::string&, engine::LogType t) {
      // Plain messages are dropped, so an empty log_ means that no warning, error or exception was
      // reported.
      if (t != engine::LogType::Log) log_.push_back(c);
    });
    std::ifstream in(std::string(SOURCE_DIR) + "/app/resources/scenes/Boot.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& o : scene["objects"]) {
      for (auto& c : o["components"]) {
        // The clip is replaced in the parsed scene only, not in the file. Its length is frames
        // over rate: 300 at 30 gives 10 s, 30 at 30 gives 1 s.
        if (c["type"] == "VideoPlayer") c["fields"]["clip"] = {{"frameCount", frames}, {"frameRate", rate}};
      }
    }
    engine_->Scenes().RegisterSceneJson("Boot", scene);
    engine_->Scenes().RegisterScene("Update", [this](engine::Engine& e) { updateLoads_.push_back(e.Time().time); });
    engine_->Scenes().RegisterScene("Other", [](engine::Engine&) {});
    engine_->Scenes().LoadScene(0);
    engine_->Step();
    onload_ = engine::Engine::FindObjectOfType<Onload>();
    ASSERT_TRUE(onload_);
    // Taken after the first frame, so every time measured by Since starts from there.
    created_ = engine_->Time().time;
  }

  [[nodiscard]] double Since() const { return engine_->Time().time - created_; }
  // Steps until `done` holds (at most `seconds`); returns the seconds since creation then.
  template <class F>
  double StepUntil(F done, double seconds = 30) {
    // The condition is tested before each step, so one that already holds costs no frame. A limit
    // of 1 s allows ten steps.
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) engine_->Step();
    EXPECT_TRUE(done()) << "not reached within " << seconds << " s";
    return Since();
  }
  // Adding 0.5 rounds to the nearest step. 2.9 / 0.1 comes out just under 29 in doubles, and plain
  // truncation would run 28 frames.
  void StepFor(double seconds) { engine_->Step(static_cast<std::int64_t>(seconds / kFrame + 0.5)); }

  bool VideoShown() const { return onload_->m_VideoObj->ActiveSelf(); }
  bool PanelShown() const { return onload_->m_WarningObj->ActiveSelf(); }
  float Alpha() const { return onload_->m_WarningGroup->GetAlpha(); }
  int ActiveTweens() const { return tween::Tweens::Of(*engine_).ActiveCount(); }

  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<Onload> onload_;
  double created_ = 0;
  std::vector<double> updateLoads_;
  std::vector<std::string> log_;
};

TEST_F(OnloadTest, PlaysTheClipThenThePanelThenLoadsUpdate) {
  Boot(300, 30);
  EXPECT_TRUE(VideoShown());
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(onload_->m_Video->IsPlaying());
  StepFor(9.9);
  EXPECT_TRUE(VideoShown()) << "still the video at 9.9 s";
  const double panelAt = StepUntil([&] { return PanelShown(); });
  EXPECT_NEAR(panelAt, 10.0, kTolerance);
  EXPECT_FALSE(VideoShown());
  EXPECT_FALSE(onload_->m_Video->IsPlaying());
  StepFor(1.9);
  EXPECT_EQ(Alpha(), 1.0f) << "no fade during the 2 s wait";
  // 1.9 s plus 0.6 s is 2.5 s into the panel, half a second into the 1 s fade. The margin of 0.11
  // allows for one frame, which changes the alpha by 0.1.
  StepFor(0.6);
  EXPECT_NEAR(Alpha(), 0.5f, 0.11f) << "halfway through the fade";
  StepUntil([&] { return !updateLoads_.empty(); });
  ASSERT_EQ(updateLoads_.size(), 1u);
  // The 2 s wait and the 1 s fade, counted from the moment the panel appeared.
  EXPECT_NEAR(updateLoads_[0] - created_ - panelAt, 3.0, kTolerance);
  EXPECT_FALSE(onload_->IsAlive()) << "the load replaced the boot scene";
  // Long enough for a leftover timeline to load the scene a second time, if there were one.
  StepFor(20);
  EXPECT_EQ(updateLoads_.size(), 1u);
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(OnloadTest, SkipDuringTheVideoRunsThePanelInFull) {
  Boot(300, 30);
  StepFor(5);
  // The checks that follow come before any further step, so Skip itself must stop the video and
  // show the panel.
  onload_->Skip();
  EXPECT_FALSE(VideoShown());
  EXPECT_FALSE(onload_->m_Video->IsPlaying());
  EXPECT_TRUE(PanelShown());
  const double skippedAt = Since();
  // One frame short of the panel's 3 s, so a panel shortened by the time already played would be
  // caught here.
  StepFor(2.9);
  EXPECT_TRUE(updateLoads_.empty()) << "the panel keeps its 3 s";
  StepUntil([&] { return !updateLoads_.empty(); });
  EXPECT_NEAR(updateLoads_[0] - created_ - skippedAt, 3.0, kTolerance);
  StepFor(20);
  EXPECT_EQ(updateLoads_.size(), 1u) << "the cancelled video timeline never starts a second panel";
}

TEST_F(OnloadTest, SkipDuringThePanelLoadsUpdateAtOnce) {
  for (const double into : {1.0, 2.5}) {  // the wait, then the fade
    SCOPED_TRACE(into);
    Boot(30, 30);
    StepUntil([&] { return PanelShown(); });
    StepFor(into);
    // Only the 2.5 s round has reached the fade; the lowered alpha proves that Skip really
    // interrupts it.
    if (into > 2) {
      EXPECT_LT(Alpha(), 1.0f);
    }
    onload_->Skip();
    // Killing the fade halfway would leave the group half transparent, so Skip has to put the
    // alpha back to 1 as well.
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ActiveTweens(), 0) << "the panel's timeline and fade are killed";
    // The load that Skip asked for is counted after this step.
    engine_->Step();
    EXPECT_EQ(updateLoads_.size(), 1u);
    StepFor(10);
    EXPECT_EQ(updateLoads_.size(), 1u) << "the cancelled timeline never loads a second time";
    onload_.reset();
    engine_.reset();
    updateLoads_.clear();
  }
}

TEST_F(OnloadTest, SkipWhenBothObjectsAreInactiveDoesNothing) {
  Boot(30, 30);
  // The first call ends the video and shows the panel, the second ends the panel.
  onload_->Skip();
  onload_->Skip();  // both phases over; "Update" is pending
  ASSERT_FALSE(VideoShown());
  ASSERT_FALSE(PanelShown());
  // A marker value: Skip on a running panel sets the alpha to 1, so 0.25 survives only if the
  // third call leaves the panel alone.
  onload_->m_WarningGroup->SetAlpha(0.25f);
  onload_->Skip();
  EXPECT_FALSE(VideoShown());
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Alpha(), 0.25f) << "nothing was stopped or started";
  EXPECT_EQ(ActiveTweens(), 0);
  engine_->Step();
  EXPECT_EQ(updateLoads_.size(), 1u);
}

TEST_F(OnloadTest, ATimelineOutlivingItsSceneDoesNothing) {
  for (const bool inPanel : {false, true}) {
    SCOPED_TRACE(inPanel ? "panel" : "video");
    Boot(30, 30);
    if (inPanel) StepUntil([&] { return PanelShown(); });
    engine_->Scenes().LoadScene("Other");
    engine_->Step();
    // The component is dead to the engine, but onload_ still holds the object, so it can be asked.
    ASSERT_FALSE(onload_->IsAlive());
    // The 1 s clip and the 3 s panel add up to 4 s, so a timeline that still acted would have
    // loaded "Update" well within this time.
    StepFor(10);
    EXPECT_TRUE(updateLoads_.empty());
    EXPECT_EQ(engine_->Scenes().GetActiveScene().name, "Other");
    onload_.reset();
    engine_.reset();
  }
}

TEST_F(OnloadTest, AClipWithoutAFrameRateGoesStraightToThePanel) {
  // Frames over rate gives no usable length here: 300 / 0 is not finite and 300 / -30 is -10 s.
  for (const double rate : {0.0, -30.0}) {
    SCOPED_TRACE(rate);
    Boot(300, rate);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("no positive frame rate"), std::string::npos) << log_[0];
    // The limit of 1 s keeps the test from passing if the clip were played at some assumed rate
    // such as 30, which would take 10 s.
    const double panelAt = StepUntil([&] { return PanelShown(); }, 1);
    StepUntil([&] { return !updateLoads_.empty(); }, 5);
    EXPECT_NEAR(updateLoads_[0] - created_ - panelAt, 3.0, kTolerance);
    onload_.reset();
    engine_.reset();
    updateLoads_.clear();
    log_.clear();
  }
}

TEST_F(OnloadTest, AMissingFieldIsReportedAndTheEngineGoesOn) {
  // A separate engine with a bare Onload whose fields are all unset; the fixture's own engine is
  // never started here.
  engine::Engine e;
  RegisterBootComponents(e.Types());
  std::vector<std::string> errors;
  e.Log().AddMainThreadListener([&](const std::string& c, const std::string&, engine::LogType t) {
    if (t == engine::LogType::Exception) errors.push_back(c);
  });
  auto go = e.CreateGameObject("boot");
  auto onload = go->AddComponent<Onload>();
  // The exception from the component arrives as a log entry and does not leave Step.
  e.Step();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Onload: m_WarningObj is not set"), std::string::npos) << errors[0];
  // Called directly, outside the engine's step, the same missing field throws to the caller.
  EXPECT_THROW(onload->Skip(), std::runtime_error);
}

}  // namespace
