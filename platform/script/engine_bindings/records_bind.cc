// The event records the engine hands to notifications: pointer and axis
// events, 3D and 2D collisions and the colliders.
#include "platform/engine/collider.h"
#include "platform/engine/event_data.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"

namespace {

const script::Registration kRecords([] {
  using engine::AxisEventData;
  using engine::BaseEventData;
  using engine::PointerEventData;
  engine_bindings::MainThreadClass<BaseEventData>("Engine.BaseEventData")
      .Constructor(script::New<BaseEventData>())
      .Property("used", &BaseEventData::IsUsed)
      .Method("Use", &BaseEventData::Use)
      .Method("Reset", &BaseEventData::Reset)
      .Field("selectedObject", &BaseEventData::selectedObject);
  engine_bindings::MainThreadClass<PointerEventData>("Engine.PointerEventData")
      .Base<BaseEventData>()
      .Constructor(script::New<PointerEventData>())
      .Field("pointerId", &PointerEventData::pointerId)
      .Field("button", &PointerEventData::button)
      .Field("position", &PointerEventData::position)
      .Field("delta", &PointerEventData::delta)
      .Field("pressPosition", &PointerEventData::pressPosition)
      .Field("clickCount", &PointerEventData::clickCount)
      .Field("dragging", &PointerEventData::dragging)
      .Field("pointerEnter", &PointerEventData::pointerEnter)
      .Field("pointerPress", &PointerEventData::pointerPress)
      .Field("pointerDrag", &PointerEventData::pointerDrag);
  script::Enum<PointerEventData::InputButton>("Engine.PointerEventData.InputButton",
                                              {{"Left", PointerEventData::InputButton::Left},
                                               {"Right", PointerEventData::InputButton::Right},
                                               {"Middle", PointerEventData::InputButton::Middle}});
  engine_bindings::MainThreadClass<AxisEventData>("Engine.AxisEventData")
      .Base<BaseEventData>()
      .Constructor(script::New<AxisEventData>())
      .Field("moveVector", &AxisEventData::moveVector)
      .Field("moveDir", &AxisEventData::moveDir);
  script::Enum<engine::MoveDirection>("Engine.MoveDirection", {{"Left", engine::MoveDirection::Left},
                                                               {"Up", engine::MoveDirection::Up},
                                                               {"Right", engine::MoveDirection::Right},
                                                               {"Down", engine::MoveDirection::Down},
                                                               {"None", engine::MoveDirection::None}});

  engine_bindings::MainThreadClass<engine::Collider>("Engine.Collider")
      .Base<engine::Component>()
      .Property("isTrigger", &engine::Collider::IsTrigger, &engine::Collider::SetIsTrigger);
  engine_bindings::MainThreadClass<engine::Collider2D>("Engine.Collider2D")
      .Base<engine::Component>()
      .Property("isTrigger", &engine::Collider2D::IsTrigger, &engine::Collider2D::SetIsTrigger);
  // Arrays of engine objects that editor-set fields hold.
  script::BindArray<std::shared_ptr<engine::Object>>("Engine.ObjectArray");
  script::BindArray<std::shared_ptr<engine::GameObject>>("Engine.GameObjectArray");
  engine_bindings::MainThreadClass<engine::Collision>("Engine.Collision")
      .ReadOnlyField("collider", &engine::Collision::collider)
      .ReadOnlyField("gameObject", &engine::Collision::gameObject)
      .ReadOnlyField("transform", &engine::Collision::transform);
  engine_bindings::MainThreadClass<engine::Collision2D>("Engine.Collision2D")
      .ReadOnlyField("collider", &engine::Collision2D::collider)
      .ReadOnlyField("otherCollider", &engine::Collision2D::otherCollider)
      .ReadOnlyField("gameObject", &engine::Collision2D::gameObject)
      .ReadOnlyField("transform", &engine::Collision2D::transform);
});

}  // namespace
