// Engine.Graphic, Engine.Text, Engine.Image, Engine.Sprite, Engine.CanvasGroup
// and the value types they use.
#include "platform/engine/canvas_group.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/math_types.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"

namespace {

const script::Registration kUi([] {
  using engine::Color;
  using engine::Vector2;
  using engine::Vector3;
  script::Class<Vector2>("Engine.Vector2")
      .Constructor(script::New<Vector2>(), [](float x, float y) { return Vector2{x, y}; })
      .Field("x", &Vector2::x)
      .Field("y", &Vector2::y);
  script::Class<Vector3>("Engine.Vector3")
      .Constructor(script::New<Vector3>(), [](float x, float y, float z) { return Vector3{x, y, z}; })
      .Field("x", &Vector3::x)
      .Field("y", &Vector3::y)
      .Field("z", &Vector3::z);
  script::Class<Color>("Engine.Color")
      .Constructor(script::New<Color>(), [](float r, float g, float b, float a) { return Color{r, g, b, a}; })
      .Field("r", &Color::r)
      .Field("g", &Color::g)
      .Field("b", &Color::b)
      .Field("a", &Color::a);

  engine_bindings::MainThreadClass<engine::Graphic>("Engine.Graphic")
      .Base<engine::Component>()
      .Property("color", &engine::Graphic::GetColor, &engine::Graphic::SetColor)
      .Property("rectTransform", &engine::Graphic::GetRectTransform);
  engine_bindings::MainThreadClass<engine::Text>("Engine.Text")
      .Base<engine::Graphic>()
      .Property("text", [](const engine::Text& t) { return t.GetText(); },
                [](engine::Text& t, std::string text) { t.SetText(std::move(text)); });
  engine_bindings::MainThreadClass<engine::Image>("Engine.Image")
      .Base<engine::Graphic>()
      .Property("sprite", &engine::Image::GetSprite, &engine::Image::SetSprite)
      .Method("SetNativeSize", &engine::Image::SetNativeSize);
  engine_bindings::MainThreadClass<engine::Sprite>("Engine.Sprite")
      .Base<engine::Object>()
      .Property("size", &engine::Sprite::GetSize)
      .StaticMethod("Create", [](std::string name, float width, float height) {
        return engine::Sprite::Create(std::move(name), width, height);
      });
  engine_bindings::MainThreadClass<engine::CanvasGroup>("Engine.CanvasGroup")
      .Base<engine::Component>()
      .Property("alpha", &engine::CanvasGroup::GetAlpha, &engine::CanvasGroup::SetAlpha);
});

}  // namespace
