// UIGradient on the quad mesh of a real UI image, and on larger meshes: the
// colours against the gradient at the positions the algorithm gives.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/transform.h"
#include "src/localization/ui_gradient.h"

namespace {

using engine::Color32;
using engine::UIVertex;
using engine::VertexHelper;

// Puts the effect on a 100 x 40 image centred on the origin, so the quad spans x -50..50 and y
// -20..20. No frame is stepped: tests rebuild the image or call ModifyMesh directly.
class UIGradientTest : public ::testing::Test {
 protected:
  UIGradientTest() {
    auto go = engine_.CreateGameObject("Banner");
    image_ = go->AddComponent<engine::Image>();
    image_->GetRectTransform()->SetSizeDelta({100, 40});
    // A grey that the gradient below never yields, so vertices the effect left alone are
    // recognisable.
    image_->SetColor({0.2f, 0.2f, 0.2f, 1});
    effect_ = go->AddComponent<UIGradient>();
    // Red, green and blue at 0, 0.5 and 1; alpha from 0.2 to 1.
    effect_->gradient()->SetKeys({{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.5f}, {{0, 0, 1, 1}, 1}}, {{0.2f, 0}, {1, 1}});
  }

  // Expected colours come from the effect's own gradient, so the tests judge positions and not
  // blending. At(0.25) is halfway from red to green with alpha 0.2 + 0.8 x 0.25 = 0.4.
  Color32 At(float t) const { return engine::ToColor32(effect_->gradient()->Evaluate(t)); }
  // Returns a reference to the image's own mesh, so a test that compares before and after has to
  // copy the first result.
  const engine::Mesh& Rebuilt() {
    image_->Rebuild();
    return image_->GetMesh();
  }
  // Quads side by side from x0 to x1 (height 40), each 4 vertices and 2 triangles.
  static VertexHelper Strip(int quads, float x0, float x1) {
    VertexHelper vh;
    // Strip(2, -50, 50) has quads 50 wide: vertices 0-3 span -50 to 0 and 4-7 span 0 to 50.
    // Neighbours share no vertices, so x = 0 occurs four times.
    const float w = (x1 - x0) / static_cast<float>(quads);
    for (int q = 0; q < quads; ++q) {
      const float a = x0 + w * static_cast<float>(q), b = a + w;
      for (const auto& [x, y] : {std::pair{a, -20.f}, {a, 20.f}, {b, 20.f}, {b, -20.f}}) {
        UIVertex v;
        v.position = {x, y, 0};
        v.uv0 = {x, y};
        v.uv1 = {7, 7};
        vh.AddVert(v);
      }
      vh.AddTriangle(q * 4, q * 4 + 1, q * 4 + 2);
      vh.AddTriangle(q * 4 + 2, q * 4 + 3, q * 4);
    }
    return vh;
  }
  static std::vector<UIVertex> Vertices(const VertexHelper& vh) {
    engine::Mesh mesh;
    vh.FillMesh(mesh);
    return mesh.vertices;
  }

  engine::Engine engine_;
  std::shared_ptr<engine::Image> image_;
  std::shared_ptr<UIGradient> effect_;
};

TEST_F(UIGradientTest, HorizontalAndVerticalColourEachVertexByItsPosition) {
  struct Case {
    UIGradient::Type type;
    bool middle;
    float offset;
  };
  for (const auto& c : {Case{UIGradient::Type::Horizontal, false, 0}, Case{UIGradient::Type::Horizontal, true, 0},
                        Case{UIGradient::Type::Horizontal, false, 0.25f}, Case{UIGradient::Type::Horizontal, false, 1},
                        Case{UIGradient::Type::Vertical, false, 0}, Case{UIGradient::Type::Vertical, false, -0.25f}}) {
    effect_->gradientType = c.type;
    effect_->middle = c.middle;  // ignored when horizontal
    effect_->offset = c.offset;
    const engine::Mesh& mesh = Rebuilt();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ASSERT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    for (const auto& v : mesh.vertices) {
      const bool horizontal = c.type == UIGradient::Type::Horizontal;
      // x spans -50..50 (left 0), y spans -20..20 (top 0).
      float t = horizontal ? (v.position.x + 50) / 100 : (20 - v.position.y) / 40;
      t -= c.offset;
      // Wraps once, and only strictly outside 0..1. Offset 0.25 takes the left edge from 0 to
      // -0.25 and on to 0.75; offset 1 takes the right edge from 1 to exactly 0, which stays.
      if (t < 0) t += 1;
      else if (t > 1) t -= 1;
      EXPECT_EQ(v.color, At(t)) << "x " << v.position.x << " y " << v.position.y << " offset " << c.offset;
    }
  }
}

TEST_F(UIGradientTest, PositionsInsideTheMeshAndTheWrap) {
  // x = -50, 0, 50 take 0, 0.5, 1; with offset 0.25: 0.75 (wrapped), 0.25, 0.75.
  for (const auto& [offset, left, centre, right] :
       {std::tuple{0.f, 0.f, 0.5f, 1.f}, std::tuple{0.25f, 0.75f, 0.25f, 0.75f}, std::tuple{1.f, 0.f, 0.5f, 0.f}}) {
    // The type is left at its default, which these expectations need to be Horizontal. Vertices 0,
    // 2 and 6 lie at x = -50, 0 and 50.
    VertexHelper vh = Strip(2, -50, 50);
    effect_->offset = offset;
    effect_->ModifyMesh(vh);
    const auto v = Vertices(vh);
    EXPECT_EQ(v[0].color, At(left)) << offset;
    EXPECT_EQ(v[2].color, At(centre)) << offset;
    EXPECT_EQ(v[6].color, At(right)) << offset;
    EXPECT_EQ(v[2].uv1, (engine::Vector2{7, 7})) << "only colours change";
  }
}

TEST_F(UIGradientTest, MiddleSplitsEveryQuadInTheGivenOrder) {
  effect_->gradientType = UIGradient::Type::Vertical;
  effect_->middle = true;
  effect_->offset = 0.25f;
  const engine::Mesh& mesh = Rebuilt();
  ASSERT_EQ(mesh.vertices.size(), 6u);
  // Each half becomes two triangles. The midpoints are slotted in among the corners, so c2 and c3
  // move from 2 and 3 to 3 and 4.
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 0, 2, 5, 2, 3, 4, 2, 4, 5}));
  const auto& v = mesh.vertices;
  // c0 (-50,-20), c1 (-50,20), m12, c2 (50,20), c3 (50,-20), m03.
  EXPECT_EQ(v[2].position, (engine::Vector3{0, 20, 0})) << "halfway along c1-c2";
  EXPECT_EQ(v[5].position, (engine::Vector3{0, -20, 0})) << "halfway along c0-c3";
  EXPECT_EQ(v[2].uv0, (engine::Vector2{0.5f, 1}));
  EXPECT_EQ(v[5].uv0, (engine::Vector2{0.5f, 0}));
  EXPECT_EQ(v[2].normal, v[0].normal);
  EXPECT_EQ(v[5].tangent, v[0].tangent);
  // Colours run from left to right here although the type is Vertical: left edge, midpoints and
  // right edge take 0, 0.5 and 1 minus the offset. The gradient holds its end value below 0, so
  // At(-0.25) equals At(0), where a wrap would give At(0.75).
  for (const int i : {0, 1}) EXPECT_EQ(v[i].color, At(-0.25f)) << "no wrap for the stops";
  for (const int i : {2, 5}) EXPECT_EQ(v[i].color, At(0.25f));
  for (const int i : {3, 4}) EXPECT_EQ(v[i].color, At(0.75f));

  // Two quads, then a trailing partial quad that is dropped.
  VertexHelper vh = Strip(2, -50, 50);
  // The 8 + 3 = 11 vertices hold two whole quads, and each gives 6 vertices and 12 indices, hence
  // 12 and 24.
  for (int i = 0; i < 3; ++i) vh.AddVert(UIVertex{});
  effect_->ModifyMesh(vh);
  ASSERT_EQ(vh.CurrentVertCount(), 12);
  ASSERT_EQ(vh.CurrentIndexCount(), 24);
  const auto split = Vertices(vh);
  EXPECT_EQ(split[6].position, (engine::Vector3{0, -20, 0})) << "the second quad starts at its c0";
  // Index 8 is the m12 of the second quad, after the 6 vertices of the first; the strip's (7, 7)
  // isn't carried into it.
  EXPECT_EQ(split[7 + 1].uv1, (engine::Vector2{0, 0})) << "a middle vertex has no further coordinates";
}

TEST_F(UIGradientTest, MeshesItLeavesAlone) {
  effect_->SetEnabled(false);
  const engine::Mesh plain = Rebuilt();
  for (const auto& v : plain.vertices) EXPECT_EQ(v.color, engine::ToColor32({0.2f, 0.2f, 0.2f, 1}));
  const auto untouched = [&](const char* why) {
    const engine::Mesh& now = Rebuilt();
    EXPECT_EQ(now.vertices, plain.vertices) << why;
    EXPECT_EQ(now.indices, plain.indices) << why;
  };
  untouched("a disabled effect");
  effect_->SetEnabled(true);
  effect_->GetGameObject()->SetActive(false);
  untouched("an inactive object");
  effect_->GetGameObject()->SetActive(true);
  effect_->gradientType = static_cast<UIGradient::Type>(5);
  untouched("an unknown type");
  effect_->gradientType = UIGradient::Type::Horizontal;
  // Shows that the effect does act once it is enabled, active and of a known type, so the
  // equalities above can't come from an effect that does nothing.
  EXPECT_NE(Rebuilt().vertices, plain.vertices);

  VertexHelper empty;
  effect_->ModifyMesh(empty);
  EXPECT_EQ(empty.CurrentVertCount(), 0);
  for (const bool middle : {false, true}) {
    VertexHelper loose;  // vertices without triangles
    for (float x : {-1.f, 1.f}) {
      UIVertex v;
      v.position = {x, 0, 0};
      loose.AddVert(v);
    }
    effect_->gradientType = UIGradient::Type::Vertical;
    effect_->middle = middle;
    // Splitting rebuilds the mesh from whole groups of four, so two vertices yield none. Without
    // it the vertices stay and only the colouring is skipped.
    effect_->ModifyMesh(loose);
    ASSERT_EQ(loose.CurrentVertCount(), middle ? 0 : 2) << "no whole quad: nothing left to draw";
    if (!middle) {
      EXPECT_EQ(Vertices(loose)[0].color, Color32{}) << "no triangles: nothing to measure";
    }
  }
}

TEST_F(UIGradientTest, AMeshWithoutExtentTakesPositionZeroMinusTheOffset) {
  // With zero width all x are equal and there is no extent to divide by, so each vertex counts as
  // position 0. Offset 0.25 then gives -0.25, which wraps to 0.75.
  image_->GetRectTransform()->SetSizeDelta({0, 40});
  for (const float offset : {0.f, 0.25f}) {
    effect_->offset = offset;
    for (const auto& v : Rebuilt().vertices) {
      EXPECT_EQ(v.color, At(offset > 0 ? 1 - offset : 0)) << offset;  // -offset, wrapped
    }
  }
}

}  // namespace
