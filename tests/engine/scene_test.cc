// Scenes from JSON files and builders; loads that keep persistent objects.
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/video_player.h"
#include "tests/engine/test_support.h"

namespace {

using engine::Engine;
using nlohmann::json;

// A host-style component with editor fields, including object references.
class Panel : public engine::Component {
 public:
  std::shared_ptr<engine::GameObject> m_Target;
  std::shared_ptr<engine::CanvasGroup> m_Group;
  std::shared_ptr<engine::Text> m_Label;
  // Zero differs from the 3 and 9 used in the scenes, so a field that was not read shows up.
  int m_Count = 0;
  // What Awake saw: fields must already be set.
  bool awake_saw_fields = false;
  // Taken during Awake, because the target's state may have changed by the time a test looks.
  bool target_active_at_awake = false;

  // Absent references keep their value, but m_Count is assigned on each call and goes back to 0
  // when its key is missing. Fields therefore have to arrive together: handing them over one at a
  // time would wipe a count set earlier. A count of the wrong type makes value() throw.
  void Deserialize(const json& fields, const engine::SceneRefs& refs) override {
    Component::Deserialize(fields, refs);
    if (fields.contains("m_Target")) m_Target = refs.Get<engine::GameObject>(fields["m_Target"]);
    if (fields.contains("m_Group")) m_Group = refs.Get<engine::CanvasGroup>(fields["m_Group"]);
    if (fields.contains("m_Label")) m_Label = refs.Get<engine::Text>(fields["m_Label"]);
    m_Count = fields.value("m_Count", 0);
  }
  void Awake() override {
    // Holds for the Panel on "Boot" alone: the one on "Warning" has a count of 9 and no
    // references.
    awake_saw_fields = m_Target && m_Group && m_Label && m_Count == 3;
    target_active_at_awake = m_Target && m_Target->ActiveSelf();
  }
};

// One scene that covers the loader's cases: a parent named by id, an object that starts inactive,
// one without a name, and a clip given as a nested object. The references come in two forms,
// m_Group naming its component and m_Label leaving it to the type asked for in Deserialize.
// Changing a value here means changing the checks in
// JsonSceneCreatesObjectsComponentsFieldsAndReferences.
const char* kBootScene = R"({
  "objects": [
    { "id": "canvas", "name": "Canvas",
      "components": [ { "type": "RectTransform", "fields": { "sizeDelta": [800, 600] } } ] },
    { "id": "panel", "name": "Warning", "parent": "canvas", "active": false,
      "components": [ { "type": "CanvasGroup", "fields": { "alpha": 0.5 } },
                      { "type": "Panel", "fields": { "m_Count": 9 } } ] },
    { "id": "label", "parent": "canvas",
      "components": [ { "type": "Text", "fields": { "text": "#HELLO#" } } ] },
    { "id": "boot", "name": "Boot",
      "components": [
        { "type": "Panel", "fields": {
            "m_Target": { "ref": "panel" },
            "m_Group": { "ref": "panel", "component": "CanvasGroup" },
            "m_Label": { "ref": "label" },
            "m_Count": 3 } },
        { "type": "VideoPlayer", "fields": { "clip": { "frameCount": 300, "frameRate": 30 } } } ] }
  ] })";

// Shares one engine and one journal per test. GoogleTest builds a new fixture for each test, so
// scene indices start at 0 again each time.
class SceneTest : public ::testing::Test {
 protected:
  // Ties the "type" string used in scene JSON to the C++ class. Without it a scene with a Panel
  // would fail to load, as the one with "Nope" does.
  SceneTest() { e.Types().Register<Panel>("Panel"); }
  // Returns the first match in the engine's list, or null, so it also serves as a test of
  // existence. Callers that go on to use the result need a name they know to be there.
  std::shared_ptr<engine::GameObject> Find(const std::string& name) {
    for (const auto& go : e.AllGameObjects()) {
      if (go->GetName() == name) return go;
    }
    return nullptr;
  }
  // Must come before the engine: members are destroyed in reverse order, and recorders may still
  // write while the engine goes down.
  engine_test::Journal j;
  Engine e;
};

TEST_F(SceneTest, JsonSceneCreatesObjectsComponentsFieldsAndReferences) {
  engine_test::TempDir dir("scene");
  const auto file = dir.path() / "boot.json";
  std::ofstream(file) << kBootScene;
  // The returned 0 is the scene's index, seen again as buildIndex once it is active.
  EXPECT_EQ(e.Scenes().RegisterSceneFile("Boot", file), 0);
  // Only requests the load. The frame run by Step carries it out, so nothing from the scene can be
  // looked up before that.
  e.Scenes().LoadScene("Boot");
  e.Step();

  EXPECT_EQ(e.Scenes().GetActiveScene().name, "Boot");
  EXPECT_EQ(e.Scenes().GetActiveScene().buildIndex, 0);
  auto boot = Find("Boot");
  auto warning = Find("Warning");
  auto label = Find("label");  // the name defaults to the id
  // Stops the test here, since the lines below dereference these pointers.
  ASSERT_TRUE(boot && warning && label);
  EXPECT_EQ(warning->GetParent(), Find("Canvas"));
  EXPECT_FALSE(warning->ActiveSelf());
  // The RectTransform in the file takes the place of the object's transform and is not a second
  // component beside it, hence the cast.
  EXPECT_EQ(std::dynamic_pointer_cast<engine::RectTransform>(Find("Canvas")->GetTransform())->GetSizeDelta(),
            (engine::Vector2{800, 600}));

  auto panel = boot->GetComponent<Panel>();
  ASSERT_TRUE(panel);
  // Awake ran after the fields and references were set, although they point into other objects of
  // the scene.
  EXPECT_TRUE(panel->awake_saw_fields);
  // "active": false was already applied to the target when Boot woke, so no Awake sees it briefly
  // active.
  EXPECT_FALSE(panel->target_active_at_awake);
  EXPECT_EQ(panel->m_Target, warning);
  EXPECT_EQ(panel->m_Group, warning->GetComponent<engine::CanvasGroup>());
  EXPECT_FLOAT_EQ(panel->m_Group->GetAlpha(), 0.5f);
  EXPECT_EQ(panel->m_Label->GetText(), "#HELLO#");
  EXPECT_EQ(boot->GetComponent<engine::VideoPlayer>()->GetFrameCount(), 300u);
  EXPECT_FLOAT_EQ(boot->GetComponent<engine::VideoPlayer>()->GetFrameRate(), 30.0f);

  // The inactive object's component has not woken.
  auto hidden = warning->GetComponent<Panel>();
  // Fields are read for inactive objects too; just the waking is put off.
  EXPECT_EQ(hidden->m_Count, 9);
  EXPECT_FALSE(hidden->awake_saw_fields);
  // Two Panels exist, but the search passes over the one on the inactive object.
  EXPECT_EQ(Engine::FindObjectOfType<Panel>(), panel);
  EXPECT_EQ(Engine::FindObjectsOfType<Panel>().size(), 1u);
}

TEST_F(SceneTest, SingleLoadReplacesEverythingButPersistentObjects) {
  // The recorder on this object is what later proves that its hooks ran while the scene was
  // replaced.
  e.Scenes().RegisterScene("First", [&](Engine& en) {
    engine_test::AddRecorder(en.CreateGameObject("first-object"), j, "F");
  });
  e.Scenes().RegisterScene("Second", [&](Engine& en) { en.CreateGameObject("second-object"); });
  auto keeper = e.CreateGameObject("keeper");
  auto kept_child = e.CreateGameObject("kept-child", keeper);
  Engine::DontDestroyOnLoad(kept_child->AddComponent<Panel>());  // through a child component: its root is kept
  auto before = e.CreateGameObject("before");

  e.Scenes().LoadScene(0);
  e.Step();
  // Made before a scene was loaded, yet a load removes it like an object of a scene.
  EXPECT_FALSE(before->IsAlive());
  EXPECT_TRUE(Find("first-object"));
  auto runtime = e.CreateGameObject("runtime");  // belongs to the active scene "First"
  EXPECT_EQ(runtime->GetSceneHandle(), e.Scenes().GetActiveScene().handle);
  j.Take();

  e.Scenes().LoadScene("Second");
  EXPECT_TRUE(runtime->IsAlive());  // carried out at the end of the frame
  e.Step();
  EXPECT_FALSE(runtime->IsAlive());
  EXPECT_FALSE(Find("first-object"));
  EXPECT_TRUE(Find("second-object"));
  EXPECT_TRUE(keeper->IsAlive());
  EXPECT_TRUE(kept_child->IsAlive());
  // Persistence moved the whole tree: the child carries the persistent handle along with its root.
  EXPECT_EQ(kept_child->GetSceneHandle(), engine::SceneManager::kPersistentSceneHandle);
  const auto lines = j.Take();
  // Guards the iterator arithmetic below, which would be undefined with fewer than two lines.
  ASSERT_GE(lines.size(), 2u);
  // Compares just the tail, because the frame's ordinary hooks of the old object come first.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"F.OnDisable", "F.OnDestroy"}));
}

TEST_F(SceneTest, FindObjectOfTypeSeesPersistentObjectsAndSkipsPendingOnes) {
  auto first = e.CreateGameObject("kept")->AddComponent<Panel>();
  Engine::DontDestroyOnLoad(first);
  auto second = e.CreateGameObject("scene")->AddComponent<Panel>();
  EXPECT_EQ(Engine::FindObjectOfType<Panel>(), first);
  // No frame runs after this, so the object is still waiting to be destroyed, and the search must
  // already skip it.
  Engine::Destroy(first->GetGameObject());
  EXPECT_EQ(Engine::FindObjectOfType<Panel>(), second);
  second->GetGameObject()->SetActive(false);
  // One Panel is pending and the other inactive, which leaves nothing to find.
  EXPECT_EQ(Engine::FindObjectOfType<Panel>(), nullptr);
}

TEST_F(SceneTest, LoadErrors) {
  // Bad names and indices are refused at the request, not later in the frame. Index 0 is bad here
  // because no scene is registered.
  EXPECT_THROW(e.Scenes().LoadScene("Nowhere"), std::invalid_argument);
  EXPECT_THROW(e.Scenes().LoadScene(0), std::invalid_argument);
  // Faults in the structure of a scene. Each is rejected on registration, so no load is needed to
  // see the error. In the last one a has parent c, c has b and b has a: every parent exists and
  // none is its own, so only following the chain finds the cycle.
  const struct {
    const char* text;
    const char* why;
  } bad[] = {
      {R"([1, 2])", "not an object"},
      {R"({"objects": {}})", "objects not an array"},
      {R"({"objects": [{"name": "x"}]})", "no id"},
      {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "duplicate id"},
      {R"({"objects": [{"id": "a", "parent": "b"}]})", "unknown parent"},
      {R"({"objects": [{"id": "a", "components": [{"fields": {}}]}]})", "component without type"},
      {R"({"objects": [{"id": "a", "active": "yes"}]})", "active not a boolean"},
      {R"({"objects": [{"id": "a", "parent": "a"}]})", "its own parent"},
      {R"({"objects": [{"id": "a", "parent": "c"}, {"id": "b", "parent": "a"}, {"id": "c", "parent": "b"}]})",
       "parent cycle"},
  };
  for (const auto& b : bad) {
    EXPECT_THROW(e.Scenes().RegisterSceneJson("Bad", json::parse(b.text)), engine::SceneError) << b.why;
  }
  engine_test::TempDir dir("scene-errors");
  std::ofstream(dir.path() / "broken.json") << "{ not json";
  // The parser's failure has to come out as a SceneError, like the missing file below, so callers
  // handle one type.
  EXPECT_THROW(e.Scenes().RegisterSceneFile("Broken", dir.path() / "broken.json"), engine::SceneError);
  EXPECT_THROW(e.Scenes().RegisterSceneFile("Missing", dir.path() / "missing.json"), engine::SceneError);
}

TEST_F(SceneTest, UnknownTypeKeepsTheCurrentSceneAndBadFieldsAreLoggedPerComponent) {
  engine_test::LogCapture logs(e);
  // Registration accepts the unknown type name; it is looked up when the scene is loaded.
  e.Scenes().RegisterSceneJson("Unknown", json::parse(R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})"));
  e.Scenes().RegisterSceneJson("BadField", json::parse(R"({"objects": [
      {"id": "a", "components": [{"type": "Panel", "fields": {"m_Target": {"ref": "ghost"}}},
                                 {"type": "CanvasGroup", "fields": {"alpha": 0.25}}]}]})"));
  auto survivor = e.CreateGameObject("survivor");
  e.Scenes().LoadScene("Unknown");
  e.Step();
  // The unknown type stopped the load before the running scene was taken down.
  EXPECT_TRUE(survivor->IsAlive());
  EXPECT_EQ(logs.Count(engine::LogType::Error), 1);

  e.Scenes().LoadScene("BadField");
  e.Step();
  // A bad field, unlike an unknown type, does not stop the load, so the old scene is replaced.
  EXPECT_FALSE(survivor->IsAlive());
  // The capture keeps counting: one error from "Unknown" and one from this scene.
  EXPECT_EQ(logs.Count(engine::LogType::Error), 2);
  EXPECT_NE(logs.entries.back().condition.find("ghost"), std::string::npos);
  auto a = Find("a");
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(a->GetComponent<engine::CanvasGroup>()->GetAlpha(), 0.25f);  // the load went on
}

TEST_F(SceneTest, AWronglyTypedFieldIsReportedByNameAndTheOthersAreStillSet) {
  engine_test::LogCapture logs(e);
  // Mixes two bad fields with two good ones, so the test can tell skipping a field from giving up
  // on the component.
  e.Scenes().RegisterSceneJson("Fields", json::parse(R"({"objects": [
      {"id": "panel", "components": [{"type": "CanvasGroup"}]},
      {"id": "a", "components": [{"type": "Panel", "fields": {
          "enabled": "no", "m_Count": 3, "m_Group": {"ref": "panel"}, "m_Target": {"ref": "ghost"}}}]}]})"));
  e.Scenes().LoadScene("Fields");
  e.Step();
  auto panel = Find("a")->GetComponent<Panel>();
  // The rejected "no" leaves the component enabled, as it is by default.
  EXPECT_TRUE(panel->IsEnabled());
  EXPECT_EQ(panel->m_Count, 3);  // set with the other good fields, not reset by a field on its own
  EXPECT_TRUE(panel->m_Group);
  EXPECT_FALSE(panel->m_Target);
  // Has to hold before the entries are indexed. The message for 'enabled' comes first, then the
  // one for 'm_Target'.
  ASSERT_EQ(logs.Count(engine::LogType::Error), 2);
  EXPECT_NE(logs.entries[0].condition.find("Scene 'Fields': object 'a', Panel: field 'enabled': "), std::string::npos)
      << logs.entries[0].condition;
  EXPECT_NE(logs.entries[1].condition.find("field 'm_Target': reference to unknown object id 'ghost'"),
            std::string::npos)
      << logs.entries[1].condition;
}

TEST_F(SceneTest, FailedLoadsReachTheFailureHandlerNamingTheFileAndObject) {
  std::vector<std::string> failures;
  e.Scenes().SetLoadFailureHandler([&](const std::string& message) { failures.push_back(message); });
  engine_test::TempDir dir("scene-failures");
  const auto file = dir.path() / "unknown.json";
  std::ofstream(file) << R"({"objects": [{"id": "a"}, {"id": "b", "components": [{"type": "Nope"}]}]})";
  e.Scenes().RegisterSceneFile("Unknown", file);
  e.Scenes().RegisterSceneJson("Empty", json::parse(R"({"objects": [{"id": "a"}]})"));
  // Declares what the scene must contain. The scene itself is well formed, so only this
  // expectation turns its load into a failure.
  e.Scenes().ExpectComponent("Empty", "Panel");
  // The exception must end up as a message in the handler and not escape from Step.
  e.Scenes().RegisterScene("Throws", [](Engine&) { throw std::runtime_error("builder broke"); });
  e.Scenes().RegisterSceneJson("Good", json::parse(R"({"objects": [{"id": "a", "components": [{"type": "Panel"}]}]})"));
  // Carries an expectation that is met, which shows that the check stays silent in that case.
  e.Scenes().ExpectComponent("Good", "Panel");

  for (const char* name : {"Unknown", "Empty", "Throws", "Good"}) {
    // One load per frame, so the failures arrive in the order of the names.
    e.Scenes().LoadScene(name);
    e.Step();
  }
  ASSERT_EQ(failures.size(), 3u);
  // The path appears because the scene came from a file; the scene registered as parsed JSON is
  // reported by name alone.
  EXPECT_EQ(failures[0], "Scene 'Unknown' (" + file.string() + ") was not loaded: object 'b': unknown component type 'Nope'");
  EXPECT_EQ(failures[1], "Scene 'Empty' has no 'Panel' component");
  EXPECT_EQ(failures[2], "Scene 'Throws' failed to build: builder broke");
  // Three failed loads in a row do not keep a later good one from becoming active.
  EXPECT_EQ(e.Scenes().GetActiveScene().name, "Good");
}

TEST_F(SceneTest, LoadRequestedDuringAFrameHappensAfterItsDestruction) {
  e.Scenes().RegisterScene("Next", [&](Engine& en) { engine_test::AddRecorder(en.CreateGameObject("n"), j, "N"); });
  // The load is requested before the destroy on purpose: the expected order is the reverse, so it
  // cannot come from the order of the calls.
  engine_test::AddRecorder(e.CreateGameObject("old"), j, "O", [&](engine_test::Recorder& self, const std::string& hook) {
    if (hook == "Update") {
      e.Scenes().LoadScene("Next");
      Engine::Destroy(self.GetGameObject());
    }
  });
  e.Step();
  const auto lines = j.Take();
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  // The old object still gets LateUpdate and OnGUI after being marked, then goes, and only then
  // does the new scene wake.
  EXPECT_EQ(tail, (std::vector<std::string>{"O.LateUpdate", "O.OnGUI", "O.OnDisable", "O.OnDestroy", "N.Awake",
                                            "N.OnEnable"}));
}

}  // namespace
