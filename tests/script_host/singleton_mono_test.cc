// Singleton and registry bases over components, on a stepped engine.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "src/script_host/multiple_mono.h"
#include "src/script_host/singleton_mono.h"

namespace {

struct Host : SingletonMono<Host> {
  static inline int inits = 0;
  static inline int releases = 0;
  static inline int awakes = 0;
  static inline bool instance_seen_in_awake = false;
  void Awake() override {
    ++awakes;
    instance_seen_in_awake = Instance() != nullptr;
  }
  void Init() override { ++inits; }
  void Release() override { ++releases; }
};

class SingletonMonoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host::inits = Host::releases = Host::awakes = 0;
    engine_.Scenes().RegisterScene("Empty", [](engine::Engine&) {});
  }
  void TearDown() override { Host::ReleaseInstance(); }
  engine::Engine engine_;
};

TEST_F(SingletonMonoTest, CreatesOnePersistentHostNamedAfterTheType) {
  auto first = Host::GetInstance();
  EXPECT_EQ(Host::GetInstance(), first);
  EXPECT_EQ(Host::inits, 1);
  EXPECT_EQ(first->GetGameObject()->GetName(), "Host");
  EXPECT_FALSE(Host::instance_seen_in_awake);  // creation hook runs before the instance is stored
  engine_.Scenes().LoadScene("Empty");
  engine_.Step(2);
  EXPECT_TRUE(first->IsAlive());  // kept across scene loads
  EXPECT_EQ(Host::GetInstance(), first);
}

TEST_F(SingletonMonoTest, AdoptsAComponentAlreadyInTheScene) {
  auto go = engine_.CreateGameObject("Placed");
  auto placed = go->AddComponent<Host>();
  const auto objects = engine_.AllGameObjects().size();
  EXPECT_EQ(Host::GetInstance(), placed);
  EXPECT_EQ(Host::inits, 1);
  EXPECT_EQ(engine_.AllGameObjects().size(), objects);
  EXPECT_EQ(placed->GetGameObject()->GetName(), "Placed");
}

TEST_F(SingletonMonoTest, ReleaseThenGetInOneFrameGivesAFreshHost) {
  auto old = Host::GetInstance();
  Host::ReleaseInstance();
  EXPECT_EQ(Host::releases, 1);
  EXPECT_EQ(Host::Instance(), nullptr);
  auto fresh = Host::GetInstance();
  EXPECT_NE(fresh, old);
  EXPECT_TRUE(old->IsAlive());  // destruction happens at the end of the frame
  engine_.Step();
  EXPECT_FALSE(old->IsAlive());
  EXPECT_TRUE(fresh->IsAlive());
  Host::ReleaseInstance();
  Host::ReleaseInstance();  // nothing stored: nothing happens
  EXPECT_EQ(Host::releases, 2);
}

TEST_F(SingletonMonoTest, AHostDestroyedByTheEngineTestsAbsentAndIsReplaced) {
  auto old = Host::GetInstance();
  engine::Engine::DestroyImmediate(old->GetGameObject());
  EXPECT_EQ(Host::Instance(), old);
  EXPECT_FALSE(engine::IsAlive(Host::Instance()));
  EXPECT_NE(Host::GetInstance(), old);
  EXPECT_EQ(Host::releases, 0);  // the engine's destruction is no release
}

struct Registered : MultipleMono<Registered> {
  static inline int releases = 0;
  void Release() override {
    ++releases;
    MultipleMono<Registered>::Release();
  }
};

TEST(MultipleMono, ReleaseAllDestroysHostObjectsAtOnce) {
  engine::Engine engine;
  auto a = engine.CreateGameObject("a")->AddComponent<Registered>();
  auto b = engine.CreateGameObject("b")->AddComponent<Registered>();
  a->Init();
  a->Init();
  b->Init();
  ASSERT_EQ(Registered::GetAllInstance().size(), 2u);
  engine::Engine::DestroyImmediate(b->GetGameObject());
  EXPECT_EQ(Registered::GetAllInstance().size(), 1u);  // gone objects are skipped
  Registered::ReleaseAllInstance();
  EXPECT_EQ(Registered::releases, 1);
  EXPECT_FALSE(a->IsAlive());
  EXPECT_TRUE(Registered::GetAllInstance().empty());
}

}  // namespace
