/*
 * Engine life-cycle calls reach Fire with one of four static hooks, and Fire prepares the anchor
 * and calls the hook with it and its targets. Init is the shared gate: Fire, Show and Completed
 * run it before they touch the image or targets. Deserialize fills the targets from scene data,
 * and a default is supplied by Init when they are none or empty.
 */
#include "src/scene_bridge/guide_event.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"

GuideEvent::Hook GuideEvent::awakeFire;
GuideEvent::Hook GuideEvent::enableFire;
GuideEvent::Hook GuideEvent::disableFire;
GuideEvent::Hook GuideEvent::destroyFire;

void GuideEvent::Release() {
  awakeFire = nullptr;
  enableFire = nullptr;
  disableFire = nullptr;
  destroyFire = nullptr;
}

// An unset hook returns before Init, so an anchor nobody listens to stays uninitialised. The hook
// receives its own copy of the list, but the packages in it are shared with the anchor.
void GuideEvent::Fire(const Hook& hook) {
  if (!hook) return;
  // A copy: the hook may replace itself while it runs.
  const Hook running = hook;
  Init();
  running(SharedAs<GuideEvent>(), targets);
}

// Runs once per anchor, so a list that Completed empties later is not refilled. An object named
// "Shop" without targets gets one package labelled "Shop" with no focus, and Completed("Shop")
// then removes it.
void GuideEvent::Init() {
  if (init_) return;
  init_ = true;
  image_ = GetComponent<engine::Image>();
  if (!targets || targets->empty()) {
    targets = std::vector<std::shared_ptr<Package>>{std::make_shared<Package>(Package{GetName(), nullptr})};
  }
}

void GuideEvent::Show(bool active) {
  Init();
  if (engine::IsAlive(image_)) image_->SetEnabled(active);
}

void GuideEvent::Completed(const std::string& label, bool autoDestroy) {
  Init();
  if (!targets) throw std::invalid_argument("Completed: the anchor's targets are none");
  std::vector<std::shared_ptr<Package>> left;
  for (const auto& package : *targets) {
    // Null entries are kept and count as remaining. From {"a", null, "a"}, Completed("a") leaves
    // {null}, so autoDestroy does not destroy the object.
    if (!package || package->label != label) left.push_back(package);
  }
  targets = std::move(left);
  if (autoDestroy && targets->empty()) engine::Engine::Destroy(GetGameObject());
}

void GuideEvent::Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  auto it = fields.find("targets");
  // An absent field leaves the targets as they are, while an explicit null sets them to none.
  if (it == fields.end()) return;
  if (it->is_null()) {
    targets.reset();
    return;
  }
  if (!it->is_array()) throw std::invalid_argument("targets must be an array");
  std::vector<std::shared_ptr<Package>> read;
  for (const auto& item : *it) {
    if (!item.is_object()) throw std::invalid_argument("targets: a package must be an object");
    auto package = std::make_shared<Package>();
    package->label = item.value("label", std::string());
    if (auto focus = item.find("focus"); focus != item.end()) package->focus = refs.Get<engine::Transform>(*focus);
    read.push_back(std::move(package));
  }
  // Assigned only after every package was read, so malformed data throws with the old targets
  // still in place.
  targets = std::move(read);
}
