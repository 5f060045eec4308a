// UI layer: vertex helper, mesh rebuilds with effects, images, groups, gradients.
#include <gtest/gtest.h>

#include "platform/engine/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/engine/gradient.h"
#include "platform/engine/image.h"
#include "platform/engine/mesh_effect.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"

namespace {

using engine::Engine;
using engine::UIVertex;
using engine::VertexHelper;

UIVertex At(float x, float y) {
  UIVertex v;
  v.position = {x, y, 0};
  return v;
}

TEST(VertexHelperTest, ReadWriteStreamAndReplace) {
  VertexHelper vh;
  // Corners of a unit square: bottom-left, top-left, top-right, bottom-right. The two triangles
  // share corners 0 and 2.
  for (auto [x, y] : {std::pair{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}}) vh.AddVert(At(x, y));
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
  EXPECT_EQ(vh.CurrentVertCount(), 4);
  EXPECT_EQ(vh.CurrentIndexCount(), 6);

  UIVertex v;
  vh.PopulateUIVertex(v, 2);
  EXPECT_EQ(v.position, (engine::Vector3{1, 1, 0}));
  v.color = {1, 2, 3, 4};
  v.uv3 = {5, 6};
  vh.SetUIVertex(v, 2);
  std::vector<UIVertex> stream{At(9, 9)};
  vh.GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 6u);  // one per triangle corner, replacing what was there
  // The stream follows the indices 0, 1, 2, 2, 3, 0, so slots 2 and 3 both copy the edited vertex
  // 2, and slot 5 repeats vertex 0.
  EXPECT_EQ(stream[2].color, (engine::Color32{1, 2, 3, 4}));
  EXPECT_EQ(stream[3], stream[2]);
  EXPECT_EQ(stream[5].position, (engine::Vector3{0, 0, 0}));

  EXPECT_THROW(vh.PopulateUIVertex(v, 4), std::out_of_range);
  EXPECT_THROW(vh.SetUIVertex(v, -1), std::out_of_range);
  EXPECT_THROW(vh.AddTriangle(0, 1, 7), std::out_of_range);

  vh.Clear();
  EXPECT_EQ(vh.CurrentVertCount(), 0);
  vh.AddUIVertexStream({At(0, 0), At(1, 0), At(1, 1)}, {0, 1, 2});
  // Indices count within the passed list: 1 is refused for a list of one vertex although the
  // helper already holds three. The three vertices found by FillMesh show that nothing of the
  // refused call stayed.
  EXPECT_THROW(vh.AddUIVertexStream({At(0, 0)}, {0, 0, 1}), std::out_of_range);
  engine::Mesh mesh;
  vh.FillMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2}));

  // SwapMesh takes the lists whole and hands back the former mesh.
  std::vector<UIVertex> verts{At(5, 5), At(6, 5), At(6, 6), At(5, 6)};
  std::vector<int> indices{0, 1, 2, 2, 3, 0};
  std::vector<int> bad{0, 1, 4};
  EXPECT_THROW(vh.SwapMesh(verts, bad), std::out_of_range);
  EXPECT_EQ(vh.CurrentVertCount(), 3) << "a refused exchange changes nothing";
  EXPECT_EQ(verts.size(), 4u);
  // Two indices make no whole triangle, which is a different error from an index past the end.
  std::vector<int> partial{0, 1};
  EXPECT_THROW(vh.SwapMesh(verts, partial), std::invalid_argument);
  vh.SwapMesh(verts, indices);
  EXPECT_EQ(verts.size(), 3u);
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
  vh.FillMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(mesh.vertices[3].position, (engine::Vector3{5, 6, 0}));
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
}

// Paints every vertex one colour and records each call.
class Paint : public engine::BaseMeshEffect {
 public:
  engine::Color32 colour{10, 20, 30, 40};
  std::vector<bool>* calls = nullptr;
  // Logs the call before acting on IsActive(), so a test can tell an effect that was asked while
  // inactive from one that was never asked.
  void ModifyMesh(VertexHelper& vh) override {
    if (calls) calls->push_back(IsActive());
    if (!IsActive()) return;
    // Reads each vertex back before writing it, so position and texture coordinates survive and
    // only the colour changes.
    for (int i = 0; i < vh.CurrentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      v.color = colour;
      vh.SetUIVertex(v, i);
    }
  }
};

TEST(GraphicTest, DirtyGraphicsAreRebuiltAfterLateUpdateThroughTheirEffects) {
  Engine e;
  auto go = e.CreateGameObject("label");
  auto text = go->AddComponent<engine::Text>();
  ASSERT_NE(text->GetRectTransform(), nullptr);  // a graphic brings its RectTransform
  text->GetRectTransform()->SetSizeDelta({200, 80});
  std::vector<bool> calls;
  auto paint = go->AddComponent<Paint>([&](Paint& p) { p.calls = &calls; });
  e.Step();
  ASSERT_EQ(calls, (std::vector<bool>{true}));  // one rebuild for all the changes
  const auto& mesh = text->GetMesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // The 200 x 80 rectangle is centred on the origin, so vertex 0 is its bottom-left corner and
  // vertex 2 its top-right.
  EXPECT_EQ(mesh.vertices[0].position, (engine::Vector3{-100, -40, 0}));
  EXPECT_EQ(mesh.vertices[2].position, (engine::Vector3{100, 40, 0}));
  for (const auto& v : mesh.vertices) EXPECT_EQ(v.color, (engine::Color32{10, 20, 30, 40}));

  e.Step();
  EXPECT_EQ(calls.size(), 1u);  // nothing changed: no rebuild
  paint->SetEnabled(false);     // marks the graphic dirty; the effect is still asked, inactive
  e.Step();
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  // White again, so the mesh was generated anew and not kept from the painted rebuild.
  EXPECT_EQ(text->GetMesh().vertices[0].color, (engine::Color32{255, 255, 255, 255}));
}

TEST(GraphicTest, ImageNativeSizeNeedsALiveSprite) {
  Engine e;
  auto image = e.CreateGameObject("img")->AddComponent<engine::Image>();
  image->GetRectTransform()->SetSizeDelta({200, 80});
  image->SetNativeSize();  // no sprite
  EXPECT_EQ(image->GetRectTransform()->GetSizeDelta(), (engine::Vector2{200, 80}));
  auto sprite = engine::Sprite::Create("icon", 64, 32);
  image->SetSprite(sprite);
  image->SetNativeSize();
  EXPECT_EQ(image->GetRectTransform()->GetSizeDelta(), (engine::Vector2{64, 32}));
  // A size that no earlier step produces, so a SetNativeSize() that still read the dead sprite
  // would show up as 64 x 32.
  image->GetRectTransform()->SetSizeDelta({1, 1});
  // The local pointer keeps the object itself, so after the Step the sprite is non-null yet not
  // alive. SetNativeSize() has to tell that apart from a usable sprite.
  Engine::Destroy(sprite);
  e.Step();
  EXPECT_FALSE(sprite->IsAlive());
  image->SetNativeSize();
  EXPECT_EQ(image->GetRectTransform()->GetSizeDelta(), (engine::Vector2{1, 1}));
}

TEST(GraphicTest, CanvasGroupAlphaIsClamped) {
  Engine e;
  auto g = e.CreateGameObject("g")->AddComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(g->GetAlpha(), 1);
  // NaN needs its own case because it compares false with both bounds, so a plain clamp could let
  // it through.
  for (auto [in, out] : {std::pair{0.25f, 0.25f}, {-1.f, 0.f}, {3.f, 1.f}, {std::nanf(""), 0.f}}) {
    g->SetAlpha(in);
    EXPECT_FLOAT_EQ(g->GetAlpha(), out) << in;
  }
}

TEST(GradientTest, DefaultIsWhiteAndKeysBlendLinearly) {
  engine::Gradient g;
  EXPECT_EQ(g.Evaluate(0.3f), (engine::Color{1, 1, 1, 1}));
  g.SetKeys({{{1, 0, 0, 1}, 1.0f}, {{0, 0, 1, 1}, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 0.5f}});  // unsorted on purpose
  // Sorted, the keys run from blue to red over 0..1, and alpha from 0 to 1 over 0..0.5. At 0.25
  // red is a quarter, blue three quarters, and alpha 0.25 / 0.5 = 0.5.
  const auto mid = g.Evaluate(0.25f);
  EXPECT_FLOAT_EQ(mid.r, 0.25f);
  EXPECT_FLOAT_EQ(mid.b, 0.75f);
  EXPECT_FLOAT_EQ(mid.a, 0.5f);
  EXPECT_FLOAT_EQ(g.Evaluate(0.9f).a, 1.0f);
  // Positions outside 0..1 take the value at the nearer end; they don't wrap.
  EXPECT_EQ(g.Evaluate(-3), g.Evaluate(0));
  EXPECT_EQ(g.Evaluate(7), g.Evaluate(1));
  EXPECT_EQ(engine::ToColor32(g.Evaluate(1)), (engine::Color32{255, 0, 0, 255}));
  // Channels are clamped and rounded to the nearest: 0.5 x 255 = 127.5 gives 128, and 0.502 x 255
  // = 128.01 gives 128 as well.
  EXPECT_EQ(engine::ToColor32({0.5f, 2.f, -1.f, 0.502f}), (engine::Color32{128, 255, 0, 128}));
}

}  // namespace
