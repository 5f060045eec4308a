// The first-scene guard and its awaiter. The guard's flag lives for the
// process, so the guard has this program to itself and one test.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/engine.h"
#include "src/boot/boot_components.h"
#include "src/boot/to_default_scene.h"

namespace {

// Boot is registered first and so gets build index 0, the scene that a guard loads. The flag is
// already set when "Shop" arrives, so its guards must leave that scene in place.
TEST(ToDefaultSceneTest, OnlyTheFirstInTheProcessLoadsBuildSceneZero) {
  engine::EngineOptions options;
  engine::Engine e(options);
  RegisterBootComponents(e.Types());
  int bootLoads = 0;
  e.Scenes().RegisterScene("Boot", [&](engine::Engine&) { ++bootLoads; });
  e.Scenes().RegisterSceneFile("Lobby", std::string(FIXTURES_DIR) + "/Lobby.json");
  // The same file under a second name brings in the same guards, so only the flag can explain a
  // different outcome.
  e.Scenes().RegisterSceneFile("Shop", std::string(FIXTURES_DIR) + "/Lobby.json");

  e.Scenes().LoadScene("Lobby");  // two guards in one scene
  e.Step();
  EXPECT_EQ(bootLoads, 1);
  EXPECT_EQ(e.Scenes().GetActiveScene().buildIndex, 0);
  // Extra frames give the second guard time to cause another load.
  e.Step(3);
  EXPECT_EQ(bootLoads, 1);

  e.Scenes().LoadScene("Shop");  // a later scene's guards
  e.Step(3);
  EXPECT_EQ(bootLoads, 1);
  EXPECT_EQ(e.Scenes().GetActiveScene().name, "Shop");
  // A guard added by hand, not read from a scene file, has to stay passive too.
  EXPECT_TRUE(e.CreateGameObject("late")->AddComponent<ToDefaultScene>());
  e.Step();
  EXPECT_EQ(e.Scenes().GetActiveScene().name, "Shop");
}

TEST(PromiseAwaiterTest, CompletionRunsTheContinuationsInOrderOnce) {
  ToDefaultScene::PromiseAwaiter awaiter;
  std::vector<int> runs;
  awaiter.OnCompleted([&] { runs.push_back(1); });
  awaiter.OnCompleted([&] {
    // The sign records the state seen from inside: 2 if the awaiter already counts as completed,
    // -2 if not.
    runs.push_back(awaiter.IsCompleted() ? 2 : -2);  // completed before the continuations run
  });
  EXPECT_FALSE(awaiter.IsCompleted());
  EXPECT_THROW(awaiter.UnsafeOnCompleted([] {}), std::logic_error);
  // Asking for the result early neither throws nor runs a continuation.
  awaiter.GetResult();
  EXPECT_TRUE(runs.empty());
  awaiter.Completed();
  EXPECT_EQ(runs, (std::vector<int>{1, 2}));
  awaiter.Completed();
  EXPECT_EQ(runs.size(), 2u) << "a second completion does nothing";
  try {
    // Registering after completion is refused with an empty message; the continuation is not run
    // on the spot.
    awaiter.OnCompleted([] {});
    ADD_FAILURE() << "no error once completed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "");
  }
}

TEST(PromiseAwaiterTest, AFailingContinuationStopsTheRun) {
  ToDefaultScene::PromiseAwaiter awaiter;
  std::vector<int> runs;
  awaiter.OnCompleted([&] { runs.push_back(1); });
  awaiter.OnCompleted([] { throw std::runtime_error("continuation failed"); });
  awaiter.OnCompleted([&] { runs.push_back(3); });
  // The exception leaves Completed, and the third continuation is dropped. The awaiter still
  // counts as completed.
  EXPECT_THROW(awaiter.Completed(), std::runtime_error);
  EXPECT_EQ(runs, std::vector<int>{1});
  EXPECT_TRUE(awaiter.IsCompleted());
}

}  // namespace
