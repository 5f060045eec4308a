#pragma once
// UI event records: the base record, the pointer record and the axis
// (navigation) record.

#include <memory>

#include "platform/engine/math_types.h"

namespace engine {

class GameObject;

// Records are held by shared handles (the event system queues them so), so
// a handler can hand the very record it got on to scripts.
class BaseEventData : public std::enable_shared_from_this<BaseEventData> {
 public:
  virtual ~BaseEventData() = default;
  [[nodiscard]] bool IsUsed() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

  std::shared_ptr<GameObject> selectedObject;

 private:
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  int clickCount = 0;
  bool dragging = false;
  std::shared_ptr<GameObject> pointerEnter;  // object the pointer is over
  std::shared_ptr<GameObject> pointerPress;  // object that took the press
  std::shared_ptr<GameObject> pointerDrag;   // object being dragged
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace engine
