#pragma once
// Contacts between colliders, raised on their objects at fixed steps. A
// contact begun with BeginContact raises enter on both objects at the next
// fixed step, stay at every later step, and exit at the step after
// EndContact (a contact ended before its enter was raised raises nothing).
// Either side being a trigger makes it a trigger contact (OnTrigger*, with
// the other collider). Notifications go to every enabled component on an
// active object; contacts whose collider is gone are dropped silently.
// 3D contacts are raised before 2D ones, each in the order they began.
// Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/collider.h"

namespace engine {

class Engine;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine) : engine_(engine) {}

  // Beginning a contact that already exists, or ending one that does not, is a no-op.
  void BeginContact(const std::shared_ptr<Collider>& a, const std::shared_ptr<Collider>& b);
  void EndContact(const std::shared_ptr<Collider>& a, const std::shared_ptr<Collider>& b);
  void BeginContact(const std::shared_ptr<Collider2D>& a, const std::shared_ptr<Collider2D>& b);
  void EndContact(const std::shared_ptr<Collider2D>& a, const std::shared_ptr<Collider2D>& b);
  [[nodiscard]] std::size_t ContactCount() const { return contacts3d_.size() + contacts2d_.size(); }

 private:
  friend class Engine;
  enum class State { Entering, Touching, Exiting };
  template <class C>
  struct Contact {
    std::uint64_t id = 0;
    std::weak_ptr<C> a, b;
    State state = State::Entering;
  };
  void Step();  // Engine: after the FixedUpdate pass
  template <class C>
  void StepContacts(std::vector<Contact<C>>& contacts);
  template <class C>
  void Begin(std::vector<Contact<C>>& contacts, const std::shared_ptr<C>& a, const std::shared_ptr<C>& b);
  template <class C>
  void End(std::vector<Contact<C>>& contacts, const std::shared_ptr<C>& a, const std::shared_ptr<C>& b);

  Engine& engine_;
  std::vector<Contact<Collider>> contacts3d_;
  std::vector<Contact<Collider2D>> contacts2d_;
  std::uint64_t next_id_ = 1;
};

}  // namespace engine
