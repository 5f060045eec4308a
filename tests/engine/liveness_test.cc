// Deferred destruction and the liveness test, including from other threads.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/engine/test_support.h"

namespace {

using engine::Engine;

class Plain : public engine::Component {};

// Records the thread its destructor ran on.
class DropWitness : public engine::Component {
 public:
  explicit DropWitness(std::atomic<std::thread::id>* where = nullptr) : where_(where) {}
  ~DropWitness() override {
    if (where_) where_->store(std::this_thread::get_id());
  }
  std::atomic<std::thread::id>* where_;
};

TEST(Liveness, PendingDestructionStillTestsAliveUntilTheEndOfTheFrame) {
  Engine e;
  auto go = e.CreateGameObject("A");
  auto c = go->AddComponent<Plain>();
  engine::WeakRef<Plain> weak(c);
  engine::WeakRef<engine::Component> as_base(c);
  Engine::Destroy(go);
  EXPECT_TRUE(c->IsAlive());
  EXPECT_TRUE(weak);
  EXPECT_TRUE(c->IsPendingDestroy());
  EXPECT_EQ(Engine::FindObjectOfType<Plain>(), nullptr);  // pending ones are skipped
  e.Step();
  EXPECT_FALSE(c->IsAlive());
  EXPECT_FALSE(go->IsAlive());
  EXPECT_FALSE(weak);
  EXPECT_FALSE(as_base);
  EXPECT_EQ(weak.Lock(), nullptr);
  EXPECT_EQ(weak.LockAny(), c);  // still held here, but destroyed
  Engine::Destroy(go);           // destroying again is a no-op
  Engine::DestroyImmediate(c);
  EXPECT_EQ(go->AddComponent<Plain>(), nullptr);
}

TEST(Liveness, OtherThreadsSeeTheDestructionWhenTheFrameCarriesItOut) {
  Engine e;
  auto c = e.CreateGameObject("A")->AddComponent<Plain>();
  engine::WeakRef<Plain> weak(c);
  std::atomic<bool> requested{false};
  std::atomic<bool> seen_alive_after_request{false};
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    while (!requested.load()) {
      // Read liveness first: seen dead with the request still unseen would be wrong.
      const bool alive = static_cast<bool>(weak);
      if (!requested.load()) {
        EXPECT_TRUE(alive);
      }
    }
    // The request alone does not kill it; the end of the frame does.
    while (c->IsAlive()) seen_alive_after_request.store(true);
    EXPECT_FALSE(weak);
    EXPECT_EQ(weak.Lock(), nullptr);
    done.store(true);
  });
  Engine::Destroy(c);
  requested.store(true);
  e.Step();
  watcher.join();
  EXPECT_TRUE(done.load());
  EXPECT_FALSE(c->IsAlive());
}

TEST(Liveness, TheFinalDropMayHappenOnAnotherThread) {
  std::atomic<std::thread::id> dropped_on{};
  std::thread::id holder_id;
  std::shared_ptr<DropWitness> held;
  {
    Engine e;
    auto go = e.CreateGameObject("A");
    held = std::static_pointer_cast<DropWitness>(go->AddComponent(std::make_shared<DropWitness>(&dropped_on)));
    std::atomic<bool> go_on{false};
    std::thread holder([&, mine = std::move(held)]() mutable {
      while (!go_on.load()) (void)mine->IsAlive();
      EXPECT_FALSE(mine->IsAlive());
      mine.reset();  // the last reference: the destructor runs here
    });
    holder_id = holder.get_id();
    Engine::DestroyImmediate(go);
    go.reset();
    go_on.store(true);
    holder.join();
  }
  EXPECT_EQ(dropped_on.load(), holder_id);
}

TEST(Liveness, ManyThreadsTestAndLockWhileTheMainThreadDestroys) {
  Engine e;
  std::vector<std::shared_ptr<Plain>> components;
  std::vector<engine::WeakRef<Plain>> weak;
  for (int i = 0; i < 32; ++i) {
    components.push_back(e.CreateGameObject("o" + std::to_string(i))->AddComponent<Plain>());
    weak.emplace_back(components.back());
  }
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        for (const auto& w : weak) {
          if (auto p = w.Lock()) (void)p->GetInstanceID();
        }
      }
    });
  }
  for (int i = 0; i < 32; ++i) {
    Engine::Destroy(components[static_cast<std::size_t>(i)]);
    if (i % 2) components[static_cast<std::size_t>(i)].reset();  // drop our reference too
    e.Step();
  }
  stop.store(true);
  for (auto& r : readers) r.join();
  for (const auto& w : weak) EXPECT_FALSE(w);
}

TEST(Liveness, ObjectsDieWithTheEngine) {
  std::shared_ptr<engine::GameObject> go;
  {
    Engine e;
    go = e.CreateGameObject("A");
    Engine::DontDestroyOnLoad(go);
  }
  EXPECT_FALSE(go->IsAlive());
  EXPECT_EQ(Engine::Current(), nullptr);
  go->SetActive(false);  // harmless on a dead object whose engine is gone
}

}  // namespace
