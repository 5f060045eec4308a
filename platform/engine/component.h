#pragma once
// Component: behaviour attached to a GameObject. Subclass it and override the
// notification hooks; the engine calls them on the main thread:
//
//   Awake, OnEnable   inside AddComponent when the object is active in the
//                     hierarchy, otherwise at its first activation (a scene
//                     load runs them after every object of the scene exists)
//   Start             once, before the component's first frame, while enabled
//   per frame         FixedUpdate (0..n per frame, then collision/trigger
//                     hooks), Update, LateUpdate, OnGUI: enabled, started
//                     components on active objects
//   OnDisable         when enabled-and-active ends (disable, deactivation,
//                     destruction)
//   OnDestroy         at destruction, only for components that woke
//   OnApplication*    focus, pause and quit reach every live component that woke
//
// An exception thrown by a hook is caught for that component, logged at
// exception level, and the engine goes on.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class SceneRefs;
class Collider;
class Collider2D;
struct Collision;
struct Collision2D;

class Component : public Object {
 public:
  ~Component() override;

  // The owning object; null before the component is attached.
  [[nodiscard]] std::shared_ptr<GameObject> GetGameObject() const { return game_object_.lock(); }
  [[nodiscard]] std::shared_ptr<Transform> GetTransform() const;
  template <class T>
  [[nodiscard]] std::shared_ptr<T> GetComponent() const;

  // A component's name is its object's name.
  [[nodiscard]] std::string GetName() const override;
  void SetName(std::string name) override;

  [[nodiscard]] bool IsEnabled() const noexcept { return enabled_; }
  // Raises OnEnable / OnDisable when the change takes effect on an active object.
  virtual void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  [[nodiscard]] bool IsActiveAndEnabled() const;
  // Own destruction or the object's is pending.
  [[nodiscard]] bool IsPendingDestroy() const noexcept override;

  // Routines: the first step runs inside StartRoutine. They end when they
  // finish, are stopped, or the component is destroyed. Throws
  // std::logic_error when the component is not attached to a live object.
  RoutineId StartRoutine(std::shared_ptr<Routine> routine);
  void StopRoutine(RoutineId id);
  // Stops every routine of this component; a step in progress runs to its end.
  void StopAllRoutines();

  // A type that returns true may appear once per object: adding a second one
  // yields null.
  [[nodiscard]] virtual bool OnePerObject() const { return false; }

  // Sets the editor fields a scene file gives (`fields` is a JSON object;
  // object references are resolved through `refs`). Overrides call the base,
  // which reads "enabled".
  virtual void Deserialize(const nlohmann::json& fields, const SceneRefs& refs);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(const std::shared_ptr<Collider>& /*other*/) {}
  virtual void OnTriggerStay(const std::shared_ptr<Collider>& /*other*/) {}
  virtual void OnTriggerExit(const std::shared_ptr<Collider>& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(const std::shared_ptr<Collider2D>& /*other*/) {}
  virtual void OnTriggerStay2D(const std::shared_ptr<Collider2D>& /*other*/) {}
  virtual void OnTriggerExit2D(const std::shared_ptr<Collider2D>& /*other*/) {}

 protected:
  Component() = default;
  // Runs right after the component is attached, before any notification and
  // before scene fields are set (UI graphics make sure of a RectTransform).
  virtual void OnAttached() {}
  // The engine of the owning object while that object is alive, else null.
  [[nodiscard]] Engine* GetEngine() const;

 private:
  friend class Engine;

  std::weak_ptr<GameObject> game_object_;
  bool enabled_ = true;
  bool awake_ = false;             // Awake has run
  bool enable_delivered_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool attached_ = false;
  bool deferred_ = false;          // made during a scene build; woken when it ends
};

}  // namespace engine
