// The engine's object model: creation, components, activation, parenting,
// searches and persistence across scene loads (destruction.cc ends objects).
#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace engine {

std::shared_ptr<GameObject> Engine::CreateGameObject(std::string name, const std::shared_ptr<GameObject>& parent) {
  RequireMainThread("CreateGameObject");
  auto go = std::make_shared<GameObject>(GameObject::Passkey{}, *this, std::move(name));
  // A starting value only: the SetParent call below moves the object into its parent's scene when
  // the two differ.
  go->scene_ = scenes_.active_.handle;
  auto transform = std::make_shared<Transform>();
  transform->game_object_ = go;
  transform->attached_ = true;
  // The transform must be the first component, because ReplaceTransform takes the front slot to be
  // the transform.
  go->components_.push_back(transform);
  objects_.push_back(go);
  // While a load is under way the transform is only queued, and WakeLoaded delivers its Awake and
  // OnEnable later.
  if (loading_depth_ > 0) {
    transform->deferred_ = true;
    loading_components_.push_back(transform);
  } else {
    WakeAndEnable(*transform);
  }
  // Parenting comes after the wake-up, so the transform's callbacks run while the object is still
  // a root. RefreshHierarchy then corrects its active state if the parent is inactive.
  if (parent) SetParent(*go, parent);
  return go;
}

std::vector<std::shared_ptr<GameObject>> Engine::AllGameObjects() const {
  std::vector<std::shared_ptr<GameObject>> out;
  for (const auto& go : objects_) {
    if (go->IsAlive()) out.push_back(go);
  }
  return out;
}

// Tells whether the object or any ancestor has a pending destroy request. The walk up stops at the
// first object with a known answer, and the answers for the objects passed are then filled in from
// the top down. After asking about a leaf under a root, asking about the leaf's sibling takes one
// step up to the cached parent. Answers are not refreshed, so a memo holds only while no request
// or parent changes.
bool Engine::PendingDestroyMemo::InHierarchy(const GameObject& go) {
  path_.clear();
  bool pending = false;
  for (auto at = go.SharedAs<GameObject>(); at; at = at->GetParent()) {
    if (const auto it = known_.find(at.get()); it != known_.end()) {
      pending = it->second;
      break;
    }
    path_.push_back(at.get());
  }
  // From the top of the walk down: pending when the part above is, or the object itself.
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
    // The qualified call skips the virtual override and reads only this object's own flag; the
    // ancestors' part is already in `pending`.
    pending = pending || (*it)->Object::IsPendingDestroy();
    known_.emplace(*it, pending);
  }
  return pending;
}

std::shared_ptr<Component> Engine::Attach(const std::shared_ptr<GameObject>& go, std::shared_ptr<Component> c,
                                          const std::function<void(Component&)>& setup) {
  RequireMainThread("AddComponent");
  if (!c) throw std::invalid_argument("AddComponent: null component");
  if (c->attached_ || !c->IsAlive()) throw std::invalid_argument("AddComponent: the component is already attached");
  // A destroyed target, or one being destroyed, gives null, whereas a null or already attached
  // component throws.
  if (!IsAlive(go) || go->destroying_) return nullptr;

  if (dynamic_cast<Transform*>(c.get())) {
    c = ReplaceTransform(go, std::move(c));
    if (c && setup) setup(*c);
    return c;
  }
  if (c->OnePerObject()) {
    for (const auto& existing : go->components_) {
      // The types must match exactly, so a derived class does not count as a duplicate, and
      // neither does a destroyed component still in the list.
      if (existing->IsAlive() && typeid(*existing) == typeid(*c)) {
        log_.Warning("The component " + c->TypeName() + " can't be added because '" + go->GetName() +
                     "' already contains the same component");
        return nullptr;
      }
    }
  }
  c->game_object_ = go;
  c->attached_ = true;
  go->components_.push_back(c);
  InvokeGuarded(*c, "OnAttached", [&] { c->OnAttached(); });
  // Setup runs after the component is linked to its object but before Awake, so Awake and OnEnable
  // see the configured values.
  if (setup) setup(*c);
  if (loading_depth_ > 0) {
    c->deferred_ = true;
    loading_components_.push_back(c);
  } else {
    WakeAndEnable(*c);
  }
  return c;
}

std::shared_ptr<Component> Engine::ReplaceTransform(const std::shared_ptr<GameObject>& go,
                                                    std::shared_ptr<Component> c) {
  auto& slot = go->components_.front();
  // Only a plain Transform can be replaced, and only by a RectTransform.
  if (typeid(*slot) != typeid(Transform) || typeid(*c) == typeid(Transform)) return nullptr;
  c->game_object_ = go;
  c->attached_ = true;
  // The new transform takes over the old one's lifecycle progress, so callbacks already delivered
  // to the old one are not repeated. If awake_ was true, WakeAndEnable will not call Awake on the
  // replacement.
  c->awake_ = slot->awake_;
  c->enable_delivered_ = slot->enable_delivered_;
  c->started_ = slot->started_;
  c->deferred_ = slot->deferred_;
  // The queue entry made for the old transform does not cover the new one, so it needs its own or
  // WakeLoaded would leave it deferred.
  if (c->deferred_) loading_components_.push_back(c);
  auto old = std::exchange(slot, c);
  // Marked only after the swap, so the object's first slot holds a live transform throughout.
  // Handles to the old one now test as destroyed.
  old->MarkDestroyed();
  InvokeGuarded(*c, "OnAttached", [&] { c->OnAttached(); });
  return c;
}

// Brings a component as far as its state allows: Awake once, then OnEnable if it is enabled.
// Attaching, the end of a load and activation all come through here, and the flags make repeated
// calls harmless. Each flag is set before its callback, so a nested call from inside the callback
// does not deliver it again.
void Engine::WakeAndEnable(Component& c) {
  auto go = c.GetGameObject();
  if (!go || !c.IsAlive() || c.deferred_ || !go->active_in_hierarchy_) return;
  if (!c.awake_) {
    c.awake_ = true;
    InvokeGuarded(c, "Awake", [&] { c.Awake(); });
  }
  // Everything is tested again because Awake may have destroyed or disabled the component or
  // deactivated its object. A disabled component still gets Awake, but no OnEnable.
  if (c.IsAlive() && c.enabled_ && !c.enable_delivered_ && go->active_in_hierarchy_) {
    c.enable_delivered_ = true;
    InvokeGuarded(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Engine::WakeLoaded() {
  // The list is taken out first, so components queued by the callbacks below go into a fresh one.
  auto loaded = std::move(loading_components_);
  loading_components_.clear();
  std::vector<std::shared_ptr<Component>> live;
  for (const auto& w : loaded) {
    if (auto c = w.lock()) {
      // All the flags are cleared before the first wake-up, so an Awake that activates another
      // loaded object can wake that object's components at once.
      c->deferred_ = false;
      live.push_back(std::move(c));
    }
  }
  for (const auto& c : live) WakeAndEnable(*c);
}

void Engine::SetEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  // Stored even when nothing can be delivered yet; WakeAndEnable reads it once the component is
  // attached and no longer deferred.
  c.enabled_ = enabled;
  auto go = c.GetGameObject();
  if (!go || !c.IsAlive() || c.deferred_ || c.destroying_) return;
  RequireMainThread("SetEnabled");
  if (enabled) {
    // A component that has not had Awake gets nothing here, as WakeAndEnable delivers OnEnable
    // after Awake.
    if (c.awake_ && go->active_in_hierarchy_ && !c.enable_delivered_) {
      c.enable_delivered_ = true;
      InvokeGuarded(c, "OnEnable", [&] { c.OnEnable(); });
    }
  } else if (c.enable_delivered_) {
    // OnDisable answers only an OnEnable that was delivered, so the two stay paired.
    c.enable_delivered_ = false;
    InvokeGuarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Engine::SetActive(GameObject& go, bool active) {
  RequireMainThread("SetActive");
  if (go.active_self_ == active) return;
  go.active_self_ = active;
  if (go.destroying_) return;
  auto parent = go.GetParent();
  // A root counts as having an active parent, so its own flag alone decides.
  RefreshHierarchy(go, parent ? parent->active_in_hierarchy_ : true);
}

void Engine::RefreshHierarchy(GameObject& top, bool parent_active) {
  // Depth first, an object's components before its children, with a stack
  // of our own: a hierarchy may be deeper than the thread's stack. A child
  // reads its parent's state when its turn comes, as a notification on the
  // way may have changed it.
  struct Due {
    std::shared_ptr<GameObject> go;
    std::shared_ptr<GameObject> parent;  // null for `top`, which has `parent_active`
  };
  std::vector<Due> due{{std::static_pointer_cast<GameObject>(top.shared_from_this()), nullptr}};
  while (!due.empty()) {
    const auto [go, parent] = std::move(due.back());
    due.pop_back();
    const bool now = (parent ? parent->active_in_hierarchy_ : parent_active) && go->active_self_;
    // An unchanged state ends the walk here, because the states below depend only on this one and
    // on their own flags.
    if (now == go->active_in_hierarchy_) continue;
    go->active_in_hierarchy_ = now;
    // Iterates over a copy, since callbacks may add components. One added meanwhile is woken by
    // Attach, which already sees the new state.
    const auto components = go->components_;
    for (const auto& c : components) {
      if (!c->IsAlive() || c->destroying_) continue;
      if (now) {
        WakeAndEnable(*c);
      } else if (c->enable_delivered_) {
        c->enable_delivered_ = false;
        InvokeGuarded(*c, "OnDisable", [&] { c->OnDisable(); });
      }
    }
    const auto children = go->GetChildren();
    // Pushed in reverse so that the first child is popped first: for children A and B, B goes in
    // before A, and all of A's subtree is handled before B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) due.push_back({*it, go});
  }
}

void Engine::SetParent(GameObject& go, const std::shared_ptr<GameObject>& parent, bool known_acyclic) {
  RequireMainThread("SetParent");
  if (parent && !parent->IsAlive()) throw std::invalid_argument("SetParent: the parent is destroyed");
  // Walks up from the new parent to find a cycle before anything is changed. With `known_acyclic`
  // the walk is skipped, so the caller must be sure that `go` is not above the parent.
  for (auto p = known_acyclic ? nullptr : parent; p; p = p->GetParent()) {
    if (p.get() == &go) throw std::invalid_argument("SetParent: an object cannot be its own ancestor");
  }
  auto old = go.GetParent();
  if (old == parent) return;
  if (old) {
    // Also clears out entries for children that no longer exist.
    std::erase_if(old->children_, [&](const std::weak_ptr<GameObject>& w) {
      auto p = w.lock();
      return !p || p.get() == &go;
    });
  }
  auto self = std::static_pointer_cast<GameObject>(go.shared_from_this());
  go.parent_ = parent;
  if (parent) {
    parent->children_.push_back(self);
    // Only a new parent changes the scene; an object made a root keeps the one it had.
    SetSceneRecursive(go, parent->scene_);
  }
  RefreshHierarchy(go, parent ? parent->active_in_hierarchy_ : true);
}

void Engine::SetSceneRecursive(GameObject& top, int scene) {
  // A tree is all in its root's scene: a subtree already there is done.
  if (top.scene_ == scene) return;
  std::vector<std::shared_ptr<GameObject>> due{std::static_pointer_cast<GameObject>(top.shared_from_this())};
  while (!due.empty()) {
    auto go = std::move(due.back());
    due.pop_back();
    go->scene_ = scene;
    for (auto& child : go->GetChildren()) due.push_back(std::move(child));
  }
}

void Engine::DontDestroyOnLoad(const std::shared_ptr<Object>& object) { Get().KeepAcrossLoads(object); }

void Engine::KeepAcrossLoads(const std::shared_ptr<Object>& object) {
  RequireMainThread("DontDestroyOnLoad");
  std::shared_ptr<GameObject> go = std::dynamic_pointer_cast<GameObject>(object);
  if (!go) {
    if (auto c = std::dynamic_pointer_cast<Component>(object)) go = c->GetGameObject();
  }
  if (!IsAlive(go)) return;
  // A tree shares one scene, so keeping a child or a component keeps its root and all the root's
  // other descendants too.
  SetSceneRecursive(*go->GetRoot(), SceneManager::kPersistentSceneHandle);
}

}  // namespace engine
