#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace engine {

GameObject::GameObject(Passkey, Engine& engine, std::string name) : Object(std::move(name)), engine_(&engine) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (IsAlive()) engine_->SetActive(*this, active);
}

std::shared_ptr<Transform> GameObject::GetTransform() const {
  return components_.empty() ? nullptr : std::static_pointer_cast<Transform>(components_.front());
}

void GameObject::SetParent(const std::shared_ptr<GameObject>& parent) {
  if (IsAlive()) engine_->SetParent(*this, parent);
}

std::vector<std::shared_ptr<GameObject>> GameObject::GetChildren() const {
  std::vector<std::shared_ptr<GameObject>> out;
  for (const auto& w : children_) {
    if (auto child = w.lock(); engine::IsAlive(child)) out.push_back(std::move(child));
  }
  return out;
}

std::shared_ptr<GameObject> GameObject::GetRoot() {
  auto go = SharedAs<GameObject>();
  while (auto parent = go->GetParent()) go = parent;
  return go;
}

bool GameObject::IsPendingDestroy() const noexcept {
  for (auto go = SharedAs<GameObject>(); go; go = go->GetParent()) {
    if (go->Object::IsPendingDestroy()) return true;
  }
  return false;
}

std::shared_ptr<Component> GameObject::AddComponent(std::shared_ptr<Component> component,
                                                    const std::function<void(Component&)>& setup) {
  if (!IsAlive()) return nullptr;
  return engine_->Attach(SharedAs<GameObject>(), std::move(component), setup);
}

}  // namespace engine
