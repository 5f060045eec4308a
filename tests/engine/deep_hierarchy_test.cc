// Hierarchies far deeper than a thread's stack: a scene file whose 100,000
// objects form one parent chain loads, activates, searches, persists and is
// destroyed, each in one pass over the chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

}  // namespace
