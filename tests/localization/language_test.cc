// Language over texts and images loaded from a scene file, on a stepped
// clock: binding, drift and restore, rebinding, the tables' Add/Clear, image
// sizing, and instances and targets that die.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "src/localization/language.h"
#include "src/localization/localization_components.h"

namespace {

using engine::Vector2;

// Holds one engine with the fixture scene's Language. The translation tables and INSTANCES are
// static and outlive the engine, so entries would leak from test to test; SetUp and TearDown clear
// the tables, and TearDown checks that no instance stays listed.
class LanguageTest : public ::testing::Test {
 protected:
  // Loads the fixture scene (its Language's refreshTime patched when given)
  // and runs the frame that wakes it.
  void Load(std::optional<float> refreshTime = std::nullopt) {
    engine::EngineOptions options;
    // At 0.1 s per frame the scene's 0.5 s period is 5 frames, so the Step(6) calls in the tests
    // are sure to include a check.
    options.stepDeltaTime = 0.1;
    engine_ = std::make_unique<engine::Engine>(options);
    RegisterLocalizationComponents(engine_->Types());
    engine_->Log().AddMainThreadListener([this](const std::string& c, const std::string&, engine::LogType t) {
      if (t == engine::LogType::Exception || t == engine::LogType::Error) errors_.push_back(c);
    });
    std::ifstream in(std::string(FIXTURES_DIR) + "/Localized.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    // Patches the first component of the last object, so the Language has to keep that place in
    // Localized.json; otherwise the value would land on another component.
    if (refreshTime) scene["objects"].back()["components"][0]["fields"]["refreshTime"] = *refreshTime;
    engine_->Scenes().RegisterSceneJson("Localized", scene);
    engine_->Scenes().LoadScene("Localized");
    engine_->Step();
    lang_ = engine::Engine::FindObjectOfType<Language>();
    ASSERT_TRUE(lang_);
    ASSERT_EQ(lang_->targetTxts.size(), 3u) << "the null entry is dropped at wake";
    ASSERT_EQ(lang_->targetImgs.size(), 6u) << "entries without a live target are dropped at wake";
  }
  void SetUp() override { Language::Clear(); }
  void TearDown() override {
    lang_.reset();
    // Ends the engine while the fixture is still whole: the log listener writes to errors_, which
    // as a later member would be destroyed before engine_. INSTANCES can be checked only after
    // this, when the components are gone.
    engine_.reset();
    EXPECT_TRUE(Language::INSTANCES.empty()) << "destroyed instances leave INSTANCES";
    // The message is streamed only on failure, so front() isn't called on an empty vector.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    Language::Clear();
  }

  engine::Text& Title() { return *lang_->targetTxts[0]; }
  engine::Text& Plain() { return *lang_->targetTxts[1]; }
  engine::Image& Img(std::size_t i) { return *lang_->targetImgs[i]->target; }
  Vector2 Size(engine::Image& image) { return image.GetRectTransform()->GetSizeDelta(); }

  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<Language> lang_;
  std::vector<std::string> errors_;
};

TEST(LanguageIdentifier, IsAtLeastThreeUnitsBetweenHashes) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},     {"#", false},    {"##", false},   {"###", true},        {"#K#", true},
      {"K#", false},   {"#K", false},   {"#K#x", false}, {"#\xC3\xA9#", true}, {" #K#", false},
      {"#k k#", true}, {"#\xF0\x9F\x98\x80#", true}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(Language::IsIdentifier(text), expected) << text;
}

TEST_F(LanguageTest, BindsAtWakeAndAddShowsAtOnce) {
  Load();
  EXPECT_EQ(Title().GetText(), "#TITLE#") << "no entry: the identifier itself";
  // A bound text is named by its first name, a dash and the identifier; an unbound one such as
  // "Short" keeps its name.
  EXPECT_EQ(Title().GetName(), "Title-#TITLE#");
  EXPECT_EQ(Plain().GetText(), "") << "never an identifier: the empty text";
  EXPECT_EQ(lang_->targetTxts[2]->GetText(), "") << "two hashes are no identifier";
  EXPECT_EQ(lang_->targetTxts[2]->GetName(), "Short");
  Language::Add("#TITLE#", "Welcome");
  EXPECT_EQ(Title().GetText(), "Welcome") << "without waiting for a check";
  Language::Add("#TITLE#", "Welcome back");
  EXPECT_EQ(Title().GetText(), "Welcome back") << "the second value wins";
  EXPECT_EQ(Language::GetString("#TITLE#"), "Welcome back");
  EXPECT_EQ(Title().GetName(), "Title-#TITLE#");
}

TEST_F(LanguageTest, DriftIsRestoredWithinOnePeriod) {
  for (const float period : {0.5f, 2.0f}) {
    SCOPED_TRACE(period);
    // 0.5 is the period the scene has without patching, so that round loads it unchanged and the
    // other shows that refreshTime is obeyed.
    Load(period == 0.5f ? std::nullopt : std::optional<float>(period));
    Language::Add("#TITLE#", "Welcome");
    const auto framesToRestore = [&] {
      Title().SetText("scribbled");
      int frames = 0;
      // The cap of 100 frames turns a text that is never restored into a failed expectation
      // instead of an endless loop.
      while (Title().GetText() == "scribbled" && frames < 100) {
        engine_->Step();
        ++frames;
      }
      EXPECT_EQ(Title().GetText(), "Welcome");
      return frames;
    };
    // Adding 0.5 rounds to the nearest frame, so an inexact quotient just under 5 still gives 5.
    // The two periods come to 5 and 20 frames.
    const int periodFrames = static_cast<int>(period / 0.1f + 0.5f);
    // This first drift may start anywhere in the period, so only the upper bound holds; the extra
    // frame leaves room for rounding in the summed time.
    EXPECT_LE(framesToRestore(), periodFrames + 1);
    // Written right after a check, the drift lasts one whole period.
    const int frames = framesToRestore();
    EXPECT_GE(frames, periodFrames);
    EXPECT_LE(frames, periodFrames + 1);
    EXPECT_EQ(Title().GetName(), "Title-#TITLE#") << "a non-identifier keeps the binding";
    // Run by hand so that the next period starts with a new engine and empty tables. The
    // framework's own TearDown after the loop then finds null pointers, on which reset() does
    // nothing.
    TearDown();
    SetUp();
  }
}

TEST_F(LanguageTest, ANewIdentifierRebindsAndRenamesFromTheFirstName) {
  Load();
  Language::Add(Language::TextTable{{{"#TITLE#", "Welcome"}, {"#BYE#", "Goodbye"}, {"#AGAIN#", "Again"}}});
  Title().SetText("#BYE#");
  engine_->Step(6);  // one period
  EXPECT_EQ(Title().GetText(), "Goodbye");
  EXPECT_EQ(Title().GetName(), "Title-#BYE#");
  Title().SetText("#AGAIN#");
  engine_->Step(6);
  // The suffix goes on the remembered "Title"; appending to the current name would give
  // "Title-#BYE#-#AGAIN#".
  EXPECT_EQ(Title().GetName(), "Title-#AGAIN#") << "names never pile up";
  Language::Add("#BYE#", "See you");
  EXPECT_EQ(Title().GetText(), "Again") << "Add refreshes only the targets of its key";
}

TEST_F(LanguageTest, AnEmptyMapRewritesEveryUpdaterOfEveryInstance) {
  Load();
  Language::Add("#TITLE#", "Welcome");
  // A second instance that woke with no targets has no updaters yet.
  auto other = engine_->CreateGameObject("Other")->AddComponent<Language>();
  auto late = engine_->CreateGameObject("Late")->AddComponent<engine::Text>();
  late->SetText("#TITLE#");
  // Set after waking, so this instance has bound nothing to #TITLE# yet, and a refresh limited to
  // known updaters would miss the late text.
  other->targetTxts = {late};
  other->SetEnabled(false);  // reached even while disabled
  Title().SetText("scribbled");
  // An empty table means every key, not none; ForceUpdate below treats an empty list the same way.
  Language::Add(Language::TextTable{});
  EXPECT_EQ(Title().GetText(), "Welcome") << "rewritten without a check";
  EXPECT_EQ(late->GetText(), "Welcome") << "the instance without updaters had a full check";
  Title().SetText("scribbled");
  Language::ForceUpdate({});
  EXPECT_EQ(Title().GetText(), "Welcome");
  late->SetText("drift");
  engine_->Step(10);
  EXPECT_EQ(late->GetText(), "drift") << "a disabled instance gets no periodic check";
}

// A settled text is skipped until it is set again: however it was watched
// (shared by two instances, moved in the list, watched by an instance that
// has gone), the next check after a drift restores it.
TEST_F(LanguageTest, ADriftIsSeenWhereverTheTextIsListed) {
  Load();
  // Lists the same two texts in the opposite order, so a settled mark that went by slot alone
  // would point at the wrong text in one of the instances.
  auto other = engine_->CreateGameObject("Other")->AddComponent<Language>(
      [&](Language& l) { l.targetTxts = {lang_->targetTxts[1], lang_->targetTxts[0]}; });
  Language::Add("#TITLE#", "Welcome");
  auto checkBoth = [&] {
    lang_->CheckUpdater();
    if (other) other->CheckUpdater();
  };
  checkBoth();
  // The moves add up and aren't undone: the title goes from slot 0 to 1 in lang_, then from 1 to 0
  // in the other instance, and finally that instance is gone.
  const std::function<void()> moves[] = {
      [] {},
      [&] { std::swap(lang_->targetTxts[0], lang_->targetTxts[1]); },
      [&] { std::swap(other->targetTxts[0], other->targetTxts[1]); },
      [&] {  // its flags go with it; the texts it watched are set as before
        engine::Engine::DestroyImmediate(other->GetGameObject());
        other.reset();
      },
  };
  for (std::size_t m = 0; m < std::size(moves); ++m) {
    SCOPED_TRACE(m);
    moves[m]();
    checkBoth();  // settles every text where it now lies
    // Found by name because a swap may have moved it out of slot 0, which Title() reads.
    auto title = std::find_if(lang_->targetTxts.begin(), lang_->targetTxts.end(),
                              [](const auto& t) { return t->GetName() == "Title-#TITLE#"; });
    ASSERT_NE(title, lang_->targetTxts.end());
    (*title)->SetText("scribbled");
    lang_->CheckUpdater();
    EXPECT_EQ((*title)->GetText(), "Welcome");
    if (!other) continue;
    (*title)->SetText("scribbled");
    // The text drifts again just after lang_ restored it, so this instance must notice the new
    // write by itself and not rely on the earlier check.
    other->CheckUpdater();
    EXPECT_EQ((*title)->GetText(), "Welcome");
  }
}

TEST_F(LanguageTest, ClearEmptiesTheTablesWithoutRefreshing) {
  Load();
  auto flag = engine::Sprite::Create("flag", 100, 50);
  Language::Add("#TITLE#", "Welcome");
  Language::Add("#FLAG#", flag);
  Language::Clear();
  EXPECT_EQ(Language::GetString("#TITLE#"), "#TITLE#");
  EXPECT_EQ(Language::GetSprite("#FLAG#"), nullptr);
  EXPECT_EQ(Title().GetText(), "Welcome") << "targets keep what they show";
  EXPECT_EQ(Img(0).GetSprite(), flag);
  EXPECT_THROW((void)Language::GetString(std::nullopt), std::invalid_argument) << "the table exists";
  EXPECT_THROW(Language::Add(std::nullopt, "x"), std::invalid_argument);
}

TEST_F(LanguageTest, ImagesAreSizedByTheirFirstListedRule) {
  Load();
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(Size(Img(i)), (Vector2{200, 80})) << "no sprite yet: " << i;
  // The sprite is twice as wide as it is high: a kept width of 200 gives height 100, and a kept
  // height of 80 gives width 160.
  Language::Add(Language::SpriteTable{{{"#FLAG#", engine::Sprite::Create("flag", 100, 50)}}});
  EXPECT_EQ(Size(Img(0)), (Vector2{200, 100})) << "FIXED_WIDTH";
  EXPECT_EQ(Size(Img(1)), (Vector2{160, 80})) << "FIXED_HEIGHT";
  EXPECT_EQ(Size(Img(2)), (Vector2{200, 100})) << "listed twice: the first rule wins";
  EXPECT_EQ(Size(Img(4)), (Vector2{100, 50})) << "NATIVE_SIZE";
  EXPECT_EQ(Img(5).GetSprite(), nullptr) << "its name is no identifier";
  EXPECT_EQ(Size(Img(5)), (Vector2{200, 80}));
  EXPECT_EQ(Img(0).GetRectTransform()->GetAnchorMin(), (Vector2{0, 0})) << "anchors restored";
  EXPECT_EQ(Img(0).GetRectTransform()->GetAnchorMax(), (Vector2{1, 1}));
  // Four periods, enough for the image's second listing to apply its own rule if checks did not
  // honour the first.
  engine_->Step(20);
  EXPECT_EQ(Size(Img(2)), (Vector2{200, 100})) << "checks keep the first rule";

  // A sprite without height cannot be scaled to a kept height.
  Img(1).GetRectTransform()->SetSizeDelta({64, 40});
  // Keeping height 40 would mean 40 x 64 / 0, so that size stays as set. Keeping width 200 gives
  // 200 x 0 / 64 = 0, which is a valid height.
  Language::Add("#FLAG#", engine::Sprite::Create("line", 64, 0));
  EXPECT_EQ(Size(Img(1)), (Vector2{64, 40}));
  EXPECT_EQ(Size(Img(0)), (Vector2{200, 0})) << "the width side is fine";
  // The kept height is the current 40, not the earlier 80: 40 x 64 / 32 = 80.
  Language::Add("#FLAG#", engine::Sprite::Create("flag", 64, 32));
  EXPECT_EQ(Size(Img(1)), (Vector2{80, 40}));

  // An image renamed to an identifier binds at the next check.
  Img(5).SetName("#FLAG#");
  engine_->Step(6);
  EXPECT_NE(Img(5).GetSprite(), nullptr);
  EXPECT_EQ(Size(Img(5)), (Vector2{200, 100}));
}

TEST_F(LanguageTest, DeadTargetsAndInstancesAreSkipped) {
  Load();
  Language::Add("#TITLE#", "Welcome");
  // Holds the text past its destruction, so its last value can still be read.
  auto title = lang_->targetTxts[0];
  engine::Engine::Destroy(title->GetGameObject());
  engine_->Step();
  ASSERT_FALSE(title->IsAlive());
  Language::Add("#TITLE#", "Hello");
  EXPECT_EQ(title->GetText(), "Welcome") << "a destroyed target is not written";
  engine_->Step(10);
  EXPECT_TRUE(errors_.empty());

  // An instance whose destruction skipped the removal stays listed until
  // the next ForceUpdate.
  struct ForgetfulLanguage : Language {
    // Skips the base class's removal from INSTANCES, which leaves a dead entry behind.
    void OnDestroy() override {}
  };
  auto forgetful = std::make_shared<ForgetfulLanguage>();
  engine_->CreateGameObject("Forgetful")->AddComponent(forgetful);
  ASSERT_EQ(Language::INSTANCES.size(), 2u);
  engine::Engine::DestroyImmediate(forgetful->GetGameObject());
  EXPECT_EQ(Language::INSTANCES.size(), 2u);
  // Refreshing prunes dead entries. TearDown depends on that too, as it expects INSTANCES to end
  // up empty.
  Language::ForceUpdate({"#TITLE#"});
  ASSERT_EQ(Language::INSTANCES.size(), 1u);
  EXPECT_TRUE(Language::INSTANCES[0].Refers(engine::WeakRef<Language>(lang_)));
}

}  // namespace
