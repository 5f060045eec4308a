/*
 * Resolves a component's name, transform, engine and state through the object that owns it, and
 * passes enabling and routines on to that object's engine. The owner is held weakly and looked up
 * afresh on each call, so the methods also have an answer for a component that is unattached or
 * whose object is gone. GetEngine is the gate to the engine for the rest.
 */
#include "platform/engine/component.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace engine {

Component::~Component() = default;

std::shared_ptr<Transform> Component::GetTransform() const {
  auto go = GetGameObject();
  return go ? go->GetTransform() : nullptr;
}

std::string Component::GetName() const {
  auto go = GetGameObject();
  return go ? go->GetName() : Object::GetName();
}

void Component::SetName(std::string name) {
  if (auto go = GetGameObject()) {
    go->SetName(std::move(name));
  } else {
    Object::SetName(std::move(name));
  }
}

Engine* Component::GetEngine() const {
  auto go = GetGameObject();
  // Qualified because the inherited member IsAlive() hides the free function. A destroyed object
  // that is still referenced gives null too.
  return engine::IsAlive(go) ? go->engine_ : nullptr;
}

void Component::SetEnabled(bool enabled) {
  if (Engine* e = GetEngine()) {
    e->SetEnabled(*this, enabled);
  } else {
    // With no live owner there is no engine to raise OnEnable or OnDisable, so just the flag
    // changes.
    enabled_ = enabled;
  }
}

bool Component::IsActiveAndEnabled() const {
  auto go = GetGameObject();
  return enabled_ && engine::IsAlive(go) && go->ActiveInHierarchy();
}

bool Component::IsPendingDestroy() const noexcept {
  if (Object::IsPendingDestroy()) return true;
  auto go = GetGameObject();
  return go && go->IsPendingDestroy();
}

RoutineId Component::StartRoutine(std::shared_ptr<Routine> routine) {
  Engine* e = GetEngine();
  // Comes before the thread check, which is made through the engine and so needs one.
  if (!e || !IsAlive()) throw std::logic_error("StartRoutine needs a live component on a live object");
  if (!routine) throw std::invalid_argument("StartRoutine: null routine");
  e->RequireMainThread("StartRoutine");
  return e->routines_.Start(SharedAs<Component>(), std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (Engine* e = GetEngine()) e->routines_.Stop(this, id);
}

void Component::StopAllRoutines() {
  if (Engine* e = GetEngine()) e->routines_.StopAll(this);
}

void Component::Deserialize(const nlohmann::json& fields, const SceneRefs&) {
  // Without the field the current state stays; a value that is not a boolean makes get throw.
  if (auto it = fields.find("enabled"); it != fields.end()) SetEnabled(it->get<bool>());
}

}  // namespace engine
