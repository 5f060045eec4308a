// Destroying objects and components: requests carried out at the end of the
// frame, immediate destruction, the notifications on the way (OnDisable for a
// whole tree, then OnDestroy), and the lists' compaction once per batch.
#include <algorithm>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace engine {

void Engine::Destroy(const std::shared_ptr<Object>& object) { Get().RequestDestroy(object); }

void Engine::DestroyImmediate(const std::shared_ptr<Object>& object) {
  Engine& e = Get();
  e.RequireMainThread("DestroyImmediate");
  if (dynamic_cast<const Transform*>(object.get())) {
    e.log_.Error("Destroying a Transform is not permitted; destroy its GameObject instead");
    return;
  }
  e.DestroyNow(object);
  e.CompactDestroyed();
}

void Engine::RequestDestroy(const std::shared_ptr<Object>& object) {
  RequireMainThread("Destroy");
  if (!IsAlive(object) || object->pending_destroy_ || object->destroying_) return;
  if (dynamic_cast<const Transform*>(object.get())) {
    log_.Error("Destroying a Transform is not permitted; destroy its GameObject instead");
    return;
  }
  object->pending_destroy_ = true;
  destroy_queue_.push_back(object);
}

void Engine::DestroyNow(const std::shared_ptr<Object>& object) {
  if (!IsAlive(object) || object->destroying_) return;
  if (auto go = std::dynamic_pointer_cast<GameObject>(object)) {
    DestroyGameObjectNow(go);
  } else if (auto c = std::dynamic_pointer_cast<Component>(object)) {
    DestroyComponentNow(c);
  } else {
    object->destroying_ = true;
    object->pending_destroy_ = true;
    object->MarkDestroyed();
  }
}

namespace {
// The object and its descendants, depth first (children in order), without
// recursion: a hierarchy may be deeper than the thread's stack.
std::vector<std::shared_ptr<GameObject>> CollectTree(const std::shared_ptr<GameObject>& top) {
  std::vector<std::shared_ptr<GameObject>> out;
  std::vector<std::shared_ptr<GameObject>> due{top};
  while (!due.empty()) {
    auto go = std::move(due.back());
    due.pop_back();
    const auto children = go->GetChildren();
    due.insert(due.end(), children.rbegin(), children.rend());
    out.push_back(std::move(go));
  }
  return out;
}
}  // namespace

void Engine::DestroyGameObjectNow(const std::shared_ptr<GameObject>& go) {
  std::vector<std::shared_ptr<GameObject>> tree = CollectTree(go);
  std::erase_if(tree, [](const std::shared_ptr<GameObject>& o) { return o->destroying_; });
  for (const auto& o : tree) {
    o->destroying_ = true;
    o->pending_destroy_ = true;
  }
  // OnDisable for the whole tree, then OnDestroy for the whole tree.
  for (const auto& o : tree) {
    const auto components = o->components_;
    for (const auto& c : components) {
      if (c->IsAlive() && !c->destroying_ && c->enable_delivered_) {
        c->enable_delivered_ = false;
        InvokeGuarded(*c, "OnDisable", [&] { c->OnDisable(); });
      }
    }
  }
  for (const auto& o : tree) {
    const auto components = o->components_;
    for (const auto& c : components) {
      if (!c->IsAlive() || c->destroying_) continue;
      c->destroying_ = true;
      c->pending_destroy_ = true;
      if (c->awake_) InvokeGuarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
  }
  for (const auto& o : tree) {
    for (const auto& c : o->components_) {
      routines_.StopAll(c.get());
      c->MarkDestroyed();
    }
    o->MarkDestroyed();
  }
  // The lists drop the dead once the batch is over (CompactDestroyed): a
  // batch of many trees, or of many children of one parent, stays linear.
  if (auto parent = go->GetParent(); parent && !parent->children_stale_) {
    parent->children_stale_ = true;
    stale_parents_.push_back(parent);
  }
  objects_stale_ = true;
  // Let go of the components (their final drop) but keep the transform so
  // the dead object still answers GetTransform().
  for (const auto& o : tree) {
    o->components_.resize(std::min<std::size_t>(o->components_.size(), 1));
    o->children_.clear();
  }
}

void Engine::DestroyComponentNow(const std::shared_ptr<Component>& c) {
  if (dynamic_cast<const Transform*>(c.get())) return;  // goes with its object
  c->destroying_ = true;
  c->pending_destroy_ = true;
  if (c->enable_delivered_) {
    c->enable_delivered_ = false;
    InvokeGuarded(*c, "OnDisable", [&] { c->OnDisable(); });
  }
  if (c->awake_) InvokeGuarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
  routines_.StopAll(c.get());
  c->MarkDestroyed();
  if (auto go = c->GetGameObject()) {
    std::erase_if(go->components_, [&](const std::shared_ptr<Component>& x) { return x == c; });
  }
}

void Engine::DestroyAllObjects(bool keep_persistent) {
  std::vector<std::shared_ptr<GameObject>> roots;
  for (const auto& go : objects_) {
    if (go->IsAlive() && !go->GetParent()) roots.push_back(go);
  }
  for (const auto& root : roots) {
    if (keep_persistent && root->scene_ == SceneManager::kPersistentSceneHandle) continue;
    DestroyNow(root);
  }
  CompactDestroyed();
}

void Engine::CompactDestroyed() {
  if (objects_stale_) {
    objects_stale_ = false;
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return !o->IsAlive(); });
  }
  for (const auto& weak : std::exchange(stale_parents_, {})) {
    const auto parent = weak.lock();
    if (!parent) continue;
    parent->children_stale_ = false;
    std::erase_if(parent->children_, [](const std::weak_ptr<GameObject>& w) { return !IsAlive(w.lock()); });
  }
}

}  // namespace engine
