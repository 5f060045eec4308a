// Engine.BaseMeshEffect, Engine.VertexHelper, Engine.UIVertex, Engine.Gradient
// and the value types they use: what mesh effects and their scripts see.
#include "platform/engine/gradient.h"
#include "platform/engine/graphic.h"
#include "platform/engine/math_types.h"
#include "platform/engine/mesh_effect.h"
#include "platform/engine/vertex_helper.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"

namespace {

const script::Registration kMesh([] {
  using engine::Color32;
  using engine::Gradient;
  using engine::UIVertex;
  using engine::Vector4;
  using engine::VertexHelper;
  script::Class<Vector4>("Engine.Vector4")
      .Constructor(script::New<Vector4>(), [](float x, float y, float z, float w) { return Vector4{x, y, z, w}; })
      .Field("x", &Vector4::x)
      .Field("y", &Vector4::y)
      .Field("z", &Vector4::z)
      .Field("w", &Vector4::w);
  script::Class<Color32>("Engine.Color32")
      .Constructor(script::New<Color32>(),
                   [](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { return Color32{r, g, b, a}; })
      .Field("r", &Color32::r)
      .Field("g", &Color32::g)
      .Field("b", &Color32::b)
      .Field("a", &Color32::a);
  script::Class<UIVertex>("Engine.UIVertex")
      .Constructor(script::New<UIVertex>())
      .Field("position", &UIVertex::position)
      .Field("normal", &UIVertex::normal)
      .Field("tangent", &UIVertex::tangent)
      .Field("color", &UIVertex::color)
      .Field("uv0", &UIVertex::uv0)
      .Field("uv1", &UIVertex::uv1)
      .Field("uv2", &UIVertex::uv2)
      .Field("uv3", &UIVertex::uv3);
  script::Class<VertexHelper>("Engine.VertexHelper")
      .Constructor(script::New<VertexHelper>())
      .Property("currentVertCount", &VertexHelper::CurrentVertCount)
      .Property("currentIndexCount", &VertexHelper::CurrentIndexCount)
      // PopulateUIVertex(vertex, i) fills the script's vertex in place.
      .Method("PopulateUIVertex", [](const VertexHelper& vh, UIVertex& vertex, std::int32_t i) {
        vh.PopulateUIVertex(vertex, i);
      })
      .Method("SetUIVertex", &VertexHelper::SetUIVertex)
      .Method("AddVert", &VertexHelper::AddVert)
      .Method("AddTriangle", &VertexHelper::AddTriangle)
      .Method("Clear", &VertexHelper::Clear);

  script::Class<engine::GradientColorKey>("Engine.GradientColorKey")
      .Constructor(script::New<engine::GradientColorKey>(),
                   [](engine::Color color, float time) { return engine::GradientColorKey{color, time}; })
      .Field("color", &engine::GradientColorKey::color)
      .Field("time", &engine::GradientColorKey::time);
  script::Class<engine::GradientAlphaKey>("Engine.GradientAlphaKey")
      .Constructor(script::New<engine::GradientAlphaKey>(),
                   [](float alpha, float time) { return engine::GradientAlphaKey{alpha, time}; })
      .Field("alpha", &engine::GradientAlphaKey::alpha)
      .Field("time", &engine::GradientAlphaKey::time);
  script::Class<Gradient>("Engine.Gradient")
      .Constructor(script::New<Gradient>())
      .Property("colorKeys", &Gradient::GetColorKeys)
      .Property("alphaKeys", &Gradient::GetAlphaKeys)
      .Method("SetKeys", &Gradient::SetKeys)
      .Method("Evaluate", &Gradient::Evaluate);

  engine_bindings::MainThreadClass<engine::BaseMeshEffect>("Engine.BaseMeshEffect")
      .Base<engine::Component>()
      .Property("graphic", &engine::BaseMeshEffect::GetGraphic)
      .Method("ModifyMesh", &engine::BaseMeshEffect::ModifyMesh);
});

}  // namespace
