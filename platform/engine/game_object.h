#pragma once
// GameObject: a scene object with its own active flag, a parent chain, a
// Transform (always its first component) and further components.
//
// Made by Engine::CreateGameObject (or by scene loads); owned by the engine
// until destroyed. Active in the hierarchy = its own flag and every parent's.
// Main thread only, apart from IsAlive().

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace engine {

class GameObject final : public Object {
  struct Passkey {};

 public:
  GameObject(Passkey, Engine& engine, std::string name);
  ~GameObject() override;

  [[nodiscard]] bool ActiveSelf() const noexcept { return active_self_; }
  [[nodiscard]] bool ActiveInHierarchy() const noexcept { return active_in_hierarchy_; }
  // Activation wakes and enables components; deactivation disables them.
  void SetActive(bool active);

  [[nodiscard]] std::shared_ptr<Transform> GetTransform() const;
  [[nodiscard]] std::shared_ptr<GameObject> GetParent() const { return parent_.lock(); }
  // Null detaches. Throws std::invalid_argument for a cycle or a dead parent.
  void SetParent(const std::shared_ptr<GameObject>& parent);
  [[nodiscard]] std::vector<std::shared_ptr<GameObject>> GetChildren() const;
  // The topmost ancestor (this object when it has no parent).
  [[nodiscard]] std::shared_ptr<GameObject> GetRoot();

  // Handle of the scene the object belongs to (see SceneManager).
  [[nodiscard]] int GetSceneHandle() const noexcept { return scene_; }
  [[nodiscard]] bool IsPendingDestroy() const noexcept override;

  // Adds a new T. Null when the object is destroyed or T is one-per-object
  // and already present. `setup` runs before Awake (as scene fields would).
  template <class T>
  std::shared_ptr<T> AddComponent(const std::function<void(T&)>& setup = {});
  // Attaches a component made elsewhere (registry, script bindings).
  std::shared_ptr<Component> AddComponent(std::shared_ptr<Component> component,
                                          const std::function<void(Component&)>& setup = {});

  // First live component of type T (or derived), or null.
  template <class T>
  [[nodiscard]] std::shared_ptr<T> GetComponent() const;
  template <class T>
  [[nodiscard]] std::vector<std::shared_ptr<T>> GetComponents() const;
  [[nodiscard]] const std::vector<std::shared_ptr<Component>>& GetAllComponents() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  Engine* engine_;  // not owned; every object is destroyed before its engine goes
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  int scene_ = 0;
  std::weak_ptr<GameObject> parent_;
  std::vector<std::weak_ptr<GameObject>> children_;  // destroyed ones too, until the engine compacts them
  bool children_stale_ = false;                       // listed in the engine's stale parents
  std::vector<std::shared_ptr<Component>> components_;  // [0] is the Transform
};

template <class T>
std::shared_ptr<T> GameObject::AddComponent(const std::function<void(T&)>& setup) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  std::function<void(Component&)> erased;
  if (setup) erased = [&setup](Component& c) { setup(static_cast<T&>(c)); };
  return std::static_pointer_cast<T>(AddComponent(std::make_shared<T>(), erased));
}

template <class T>
std::shared_ptr<T> GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (!c->IsAlive()) continue;
    if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<std::shared_ptr<T>> GameObject::GetComponents() const {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& c : components_) {
    if (!c->IsAlive()) continue;
    if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(std::move(t));
  }
  return out;
}

template <class T>
std::shared_ptr<T> Component::GetComponent() const {
  auto go = GetGameObject();
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace engine
