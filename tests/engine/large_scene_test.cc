// Scenes far larger than the usual: a parent chain deeper than a thread's
// stack (100,000 objects in one scene file) loads, activates, searches,
// persists and is destroyed, each in one pass over the chain; a frame that
// destroys tens of thousands of objects, children and routines at once
// leaves the rest whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using engine::Engine;
using nlohmann::json;

constexpr int kDepth = 100'000;

class Link : public engine::Component {
 public:
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  int enables = 0;
  int disables = 0;
};

// o0 is the root and o<n-1> the leaf; each object holds a Link.
json Chain(int depth, bool leaf_first, bool root_active) {
  json objects = json::array();
  for (int i = 0; i < depth; ++i) {
    json o = {{"id", "o" + std::to_string(i)}, {"components", json::array({{{"type", "Link"}}})}};
    if (i > 0) o["parent"] = "o" + std::to_string(i - 1);
    if (i == 0 && !root_active) o["active"] = false;
    objects.push_back(std::move(o));
  }
  if (leaf_first) std::reverse(objects.begin(), objects.end());
  return {{"objects", std::move(objects)}};
}

TEST(DeepHierarchy, AChainOf100000ObjectsLoadsActivatesPersistsAndIsDestroyed) {
  const struct {
    bool leaf_first;
    bool root_active;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leaf_first ? "listed leaf first, root inactive" : "listed root first");
    Engine e;
    e.Types().Register<Link>("Link");
    e.Scenes().RegisterSceneJson("Chain", Chain(kDepth, c.leaf_first, c.root_active));
    e.Scenes().LoadScene("Chain");
    e.Step();

    const auto objects = e.AllGameObjects();
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(kDepth));
    std::shared_ptr<engine::GameObject> root = objects.front()->GetRoot();
    std::shared_ptr<engine::GameObject> leaf = objects.front();
    while (leaf->GetTransform()->GetChildCount() > 0) leaf = leaf->GetChildren().front();
    ASSERT_EQ(root->GetName(), "o0");
    ASSERT_EQ(leaf->GetName(), "o" + std::to_string(kDepth - 1));
    const auto link = leaf->GetComponent<Link>();
    EXPECT_EQ(leaf->ActiveInHierarchy(), c.root_active);
    EXPECT_EQ(link->enables, c.root_active ? 1 : 0);

    root->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    EXPECT_EQ(Engine::FindObjectsOfType<Link>().size(), static_cast<std::size_t>(kDepth));
    root->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_EQ(link->disables, 1);
    EXPECT_EQ(Engine::FindObjectOfType<Link>(), nullptr);
    root->SetActive(true);

    // Kept across a load: the whole chain moves to the persistent objects.
    Engine::DontDestroyOnLoad(link);
    EXPECT_EQ(root->GetSceneHandle(), engine::SceneManager::kPersistentSceneHandle);
    EXPECT_EQ(leaf->GetSceneHandle(), engine::SceneManager::kPersistentSceneHandle);
    e.Scenes().RegisterScene("Empty", [](Engine&) {});
    e.Scenes().LoadScene("Empty");
    e.Step();
    EXPECT_EQ(e.AllGameObjects().size(), static_cast<std::size_t>(kDepth));

    // Destroying the root while a search sees the whole chain pending.
    Engine::Destroy(root);
    EXPECT_EQ(Engine::FindObjectOfType<Link>(), nullptr);
    e.Step();
    EXPECT_FALSE(engine::IsAlive(leaf));
    EXPECT_TRUE(e.AllGameObjects().empty());
  }
}

TEST(DeepHierarchy, ALongChainThatComesRoundIsRefusedNamingTheFirstObjectOnIt) {
  Engine e;
  e.Types().Register<Link>("Link");
  json looped = Chain(kDepth, false, true);
  looped["objects"][0]["parent"] = "o" + std::to_string(kDepth - 1);
  try {
    e.Scenes().RegisterSceneJson("Looped", looped);
    ADD_FAILURE() << "the cycle was accepted";
  } catch (const engine::SceneError& error) {
    EXPECT_NE(std::string(error.what()).find("object 'o0' is in a parent cycle"), std::string::npos) << error.what();
  }
  // A chain that runs into a cycle names its own start, the first by id.
  const json tail = json::parse(
      R"({"objects": [{"id": "c", "parent": "b"}, {"id": "b", "parent": "c"}, {"id": "a", "parent": "b"}]})");
  try {
    e.Scenes().RegisterSceneJson("Tail", tail);
    ADD_FAILURE() << "the cycle was accepted";
  } catch (const engine::SceneError& error) {
    EXPECT_NE(std::string(error.what()).find("object 'a' is in a parent cycle"), std::string::npos) << error.what();
  }
}

// Counts its own routine's steps; the routine keeps a token alive while it runs.
class Runner : public engine::Component {
 public:
  std::shared_ptr<int> token = std::make_shared<int>(0);
  void Begin() {
    StartRoutine(engine::MakeRoutine([this, held = token](engine::YieldInstruction& y) {
      ++*held;
      y = engine::YieldInstruction::NextFrame();
      return true;
    }));
  }
};

TEST(WideScene, OneFrameDestroysHalfOfEveryListAndTheRestRunsOn) {
  constexpr int kEach = 20'000;
  Engine e;
  auto parent = e.CreateGameObject("parent");
  std::vector<std::shared_ptr<engine::GameObject>> children, roots;
  std::vector<std::weak_ptr<int>> tokens;
  std::vector<std::shared_ptr<Runner>> runners;
  for (int i = 0; i < kEach; ++i) {
    children.push_back(e.CreateGameObject("child" + std::to_string(i), parent));
    roots.push_back(e.CreateGameObject("root" + std::to_string(i)));
    auto runner = roots.back()->AddComponent<Runner>();
    runner->Begin();
    tokens.push_back(runner->token);
    runners.push_back(std::move(runner));
  }
  e.Step();
  for (int i = 0; i < kEach; i += 2) {
    Engine::Destroy(children[static_cast<std::size_t>(i)]);
    Engine::Destroy(roots[static_cast<std::size_t>(i)]);
  }
  runners.clear();
  EXPECT_EQ(parent->GetTransform()->GetChildCount(), kEach);  // carried out at the end of the frame
  e.Step();

  EXPECT_EQ(parent->GetTransform()->GetChildCount(), kEach / 2);
  EXPECT_EQ(parent->GetTransform()->GetChild(0)->GetName(), "child1");
  EXPECT_EQ(e.AllGameObjects().size(), static_cast<std::size_t>(1 + kEach));
  for (int i = 0; i < kEach; ++i) {
    const bool kept = i % 2 == 1;
    ASSERT_EQ(engine::IsAlive(roots[static_cast<std::size_t>(i)]), kept) << i;
    // A destroyed component's routine is let go with it; the others still run.
    ASSERT_EQ(tokens[static_cast<std::size_t>(i)].expired(), !kept) << i;
  }
  const int before = *tokens[1].lock();
  e.Step();
  EXPECT_EQ(*tokens[1].lock(), before + 1);

  // A scene load ends the rest in one batch too.
  e.Scenes().RegisterScene("Empty", [](Engine&) {});
  e.Scenes().LoadScene("Empty");
  e.Step();
  EXPECT_TRUE(e.AllGameObjects().empty());
  EXPECT_TRUE(tokens[1].expired());
}

}  // namespace
