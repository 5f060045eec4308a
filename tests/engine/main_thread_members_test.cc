// Scene objects of every bound engine class, handed to a script environment
// that runs on another thread: each member refuses by name and the objects
// stay as they were; the liveness test still answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/canvas_group.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_data.h"
#include "platform/engine/image.h"
#include "platform/engine/mesh_effect.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/video_player.h"
#include "platform/script/bind.h"
#include "tests/script/test_support.h"

namespace {

using Objects = std::shared_ptr<std::vector<std::shared_ptr<engine::Object>>>;
using Rows = std::string(Objects, std::shared_ptr<engine::PointerEventData>, std::shared_ptr<engine::Collision>,
                         std::shared_ptr<engine::Collision2D>);

// A mesh effect of the test's own, bound so that scripts see the bound base's members.
class Flat final : public engine::BaseMeshEffect {
 public:
  // Empty because the script's call is expected to be refused before it gets here. The refusal
  // names BaseMeshEffect.ModifyMesh, the member of the bound base, not one of FlatEffect.
  void ModifyMesh(engine::VertexHelper&) override {}
};
// A namespace-scope object, so the binding is handed over during static initialization, before the
// test below makes its script environment.
const script::Registration kFlat([] { script::Class<Flat>("FlatEffect").Base<engine::BaseMeshEffect>(); });

// [call, the member it names]; each call runs with the objects under the
// names of the array below.
constexpr const char* kRows = R"js(
(objects, pointer, collision, collision2d) => {
  const [go, child, transform, rect, text, image, group, video, collider, collider2d, effect, sprite] =
      Array.from({length: objects.Length}, (_, i) => objects[i]);
  const rows = [
    ["go.name = 'renamed'", 'Object.name'],
    ['go.GetInstanceID()', 'Object.GetInstanceID'],
    ['go.SetActive(false)', 'GameObject.SetActive'],
    ['go.activeSelf', 'GameObject.activeSelf'],
    ['go.activeInHierarchy', 'GameObject.activeInHierarchy'],
    ['go.transform', 'GameObject.transform'],
    ["go.GetComponent('Text')", 'GameObject.GetComponent'],
    ["go.GetComponents('Text')", 'GameObject.GetComponents'],
    ["go.AddComponent('CanvasGroup')", 'GameObject.AddComponent'],
    ['transform.parent = null', 'Transform.parent'],
    ['transform.childCount', 'Transform.childCount'],
    ['transform.GetChild(0)', 'Transform.GetChild'],
    ['transform.SetParent(null)', 'Transform.SetParent'],
    ['rect.sizeDelta = new Engine.Vector2(1, 1)', 'RectTransform.sizeDelta'],
    ['rect.anchorMin', 'RectTransform.anchorMin'],
    ["text.text = 'changed'", 'Text.text'],
    ['text.color = new Engine.Color(0, 0, 0, 0)', 'Graphic.color'],
    ['text.rectTransform', 'Graphic.rectTransform'],
    ['text.enabled = false', 'Component.enabled'],
    ['text.gameObject', 'Component.gameObject'],
    ['image.sprite = null', 'Image.sprite'],
    ['image.SetNativeSize()', 'Image.SetNativeSize'],
    ['group.alpha = 0', 'CanvasGroup.alpha'],
    ['video.Play()', 'VideoPlayer.Play'],
    ['video.frameCount', 'VideoPlayer.frameCount'],
    ['collider.isTrigger = true', 'Collider.isTrigger'],
    ['collider2d.isTrigger = true', 'Collider2D.isTrigger'],
    ['effect.graphic', 'BaseMeshEffect.graphic'],
    ['effect.ModifyMesh(new Engine.VertexHelper())', 'BaseMeshEffect.ModifyMesh'],
    ['sprite.size', 'Sprite.size'],
    ['pointer.Use()', 'BaseEventData.Use'],
    ['pointer.selectedObject = go', 'BaseEventData.selectedObject'],
    ['pointer.pointerId = 3', 'PointerEventData.pointerId'],
    ['collision.gameObject', 'Collision.gameObject'],
    ['collision2d.otherCollider', 'Collision2D.otherCollider'],
    ["Engine.Simulation.PointerClick(go, pointer)", 'Simulation.PointerClick'],
    ['Engine.Simulation.BeginContact(collider, collider)', 'Simulation.BeginContact'],
    ['Engine.Object.Destroy(child)', 'Object.Destroy'],
  ];
  const wrong = [];
  for (const [code, member] of rows) {
    const expected = `${member} can only be called from the main thread`;
    let got = '';
    try {
      new Function('go', 'child', 'transform', 'rect', 'text', 'image', 'group', 'video', 'collider', 'collider2d',
                   'effect', 'sprite', 'pointer', 'collision', 'collision2d', code)(
          go, child, transform, rect, text, image, group, video, collider, collider2d, effect, sprite, pointer,
          collision, collision2d);
    } catch (e) {
      got = String(e.message);
    }
    if (got !== expected) wrong.push(`${code}: ${got || 'ran'}`);
  }
  if (!Engine.Object.IsAlive(go) || Engine.Object.IsAlive(null)) wrong.push('the liveness test');
  return wrong.join('\n');
})js";

// The engine and its objects are made on the test's thread and the script runs on another. Every
// row must throw the exact main-thread message, and the checks after the join look for traces of a
// call that got through.
TEST(EngineMembersOffTheMainThread, RefuseByNameAndTouchNothing) {
  engine::Engine eng;
  auto go = eng.CreateGameObject("hero");
  auto child = eng.CreateGameObject("child", go);
  auto rect = child->AddComponent<engine::RectTransform>();
  auto text = go->AddComponent<engine::Text>();
  // A value set by the test, so the row that writes 'changed' would show up in the comparison at
  // the end.
  text->SetText("original");
  auto image = child->AddComponent<engine::Image>();
  // The only CanvasGroup on this object. If the AddComponent('CanvasGroup') row got through, the
  // count checked below would no longer be 1.
  auto group = go->AddComponent<engine::CanvasGroup>();
  auto video = go->AddComponent<engine::VideoPlayer>();
  auto collider = go->AddComponent<engine::Collider>();
  auto collider2d = go->AddComponent<engine::Collider2D>();
  auto effect = go->AddComponent<Flat>();
  auto sprite = engine::Sprite::Create("sprite", 4, 2);
  // The order must match the names that the script unpacks by index: 0 is go, 2 is its transform,
  // 11 is the sprite. A shifted entry would run rows against the wrong object.
  const std::vector<std::shared_ptr<engine::Object>> list{
      go, child, go->GetTransform(), rect, text, image, group, video, collider, collider2d, effect, sprite};
  auto objects = std::make_shared<std::vector<std::shared_ptr<engine::Object>>>(list);
  auto pointer = std::make_shared<engine::PointerEventData>();
  auto collision = std::make_shared<engine::Collision>(engine::Collision{collider, go, go->GetTransform()});
  auto collision2d = std::make_shared<engine::Collision2D>(engine::Collision2D{collider2d, collider2d, go, nullptr});
  // Read on the main thread before the script tries to set sizeDelta to (1, 1), to be compared
  // afterwards.
  const engine::Vector2 size = rect->GetSizeDelta();
  eng.Step();

  // Not empty, so the check fails if the script's result never replaces it. An empty result means
  // that each row was refused with the expected text.
  std::string wrong = "the rows did not run";
  // Joined in the same statement, so the captured references outlive the thread and nothing here
  // reads the objects or the result while the script runs.
  std::thread([&] {
    // The fixture and the environment are made inside the thread, so the script runs on this
    // thread and not on the engine's.
    script_test::Fixture f;
    auto env = f.Make();
    script::RegisterBoundCallbackShapes(*env);
    // Rows is a signature of this test's own, so it is registered in addition to the shapes above,
    // before Eval turns the script function into a std::function of that type.
    env->UsingCallback<Rows>();
    // The std::function is a temporary that is gone at the end of this statement, before the
    // environment is disposed. The script returns one line for each row that misbehaved, such as
    // "go.activeSelf: ran" if that read had been let through.
    wrong = env->Eval<std::function<Rows>>(kRows)(objects, pointer, collision, collision2d);
    env->Dispose();
  }).join();
  EXPECT_EQ(wrong, "");

  // Destroy takes effect only at the end of a frame. Without this Step, a Destroy(child) that had
  // slipped through would still leave the child testing alive below.
  eng.Step();
  EXPECT_EQ(go->GetName(), "hero");
  EXPECT_TRUE(go->ActiveSelf());
  EXPECT_EQ(child->GetParent(), go);
  EXPECT_TRUE(engine::IsAlive(child));
  EXPECT_EQ(go->GetComponents<engine::CanvasGroup>().size(), 1u);
  EXPECT_EQ(text->GetText(), "original");
  EXPECT_TRUE(text->IsEnabled());
  // The test never sets alpha, so 1 is the value the group began with; the script tried to write
  // 0.
  EXPECT_EQ(group->GetAlpha(), 1.0f);
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_FALSE(collider->IsTrigger());
  EXPECT_FALSE(collider2d->IsTrigger());
  EXPECT_EQ(rect->GetSizeDelta().x, size.x);
  EXPECT_FALSE(pointer->IsUsed());
  // Still the initial value, where the script tried to write 3. Likewise selectedObject stays null
  // although a row assigned go to it.
  EXPECT_EQ(pointer->pointerId, -1);
  EXPECT_EQ(pointer->selectedObject, nullptr);
}

}  // namespace
