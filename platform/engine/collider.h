#pragma once
// 3D and 2D colliders and the collision records their contacts produce. A
// collider marked as a trigger turns its contacts into trigger notifications.

#include <memory>

#include "platform/engine/component.h"

namespace engine {

class GameObject;
class Transform;

class Collider : public Component {
 public:
  [[nodiscard]] bool IsTrigger() const { return is_trigger_; }
  void SetIsTrigger(bool trigger) { is_trigger_ = trigger; }
  // Fields: "isTrigger".
  void Deserialize(const nlohmann::json& fields, const SceneRefs& refs) override;

 private:
  bool is_trigger_ = false;
};

class Collider2D : public Component {
 public:
  [[nodiscard]] bool IsTrigger() const { return is_trigger_; }
  void SetIsTrigger(bool trigger) { is_trigger_ = trigger; }
  void Deserialize(const nlohmann::json& fields, const SceneRefs& refs) override;

 private:
  bool is_trigger_ = false;
};

// A 3D contact as seen by one side: `collider` is the other side's.
struct Collision {
  std::shared_ptr<Collider> collider;
  std::shared_ptr<GameObject> gameObject;
  std::shared_ptr<Transform> transform;
};

// A 2D contact as seen by one side: `collider` is the other side's,
// `otherCollider` this side's.
struct Collision2D {
  std::shared_ptr<Collider2D> collider;
  std::shared_ptr<Collider2D> otherCollider;
  std::shared_ptr<GameObject> gameObject;
  std::shared_ptr<Transform> transform;
};

}  // namespace engine
