#pragma once
// GuideEvent: marks a scene object as an anchor of the scripts' tutorial
// guide, with labelled targets (scene nodes the guide points at). Four
// class-wide script hooks learn when any anchor wakes, is enabled, is
// disabled or is destroyed, and receive the anchor and its targets. An
// anchor initialises itself once (its image, a default target named after
// its object) at the first hooked notification, Show or Completed. Main
// thread; the hooks are shared by every anchor without locks.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/image.h"
#include "platform/engine/transform.h"

class GuideEvent : public engine::Component {
 public:
  struct Package {
    std::string label;
    std::shared_ptr<engine::Transform> focus;
  };
  using Targets = std::optional<std::vector<std::shared_ptr<Package>>>;
  using Hook = std::function<void(std::shared_ptr<GuideEvent> anchor, Targets targets)>;

  static Hook awakeFire;
  static Hook enableFire;
  static Hook disableFire;
  static Hook destroyFire;
  // Clears the four hooks.
  static void Release();

  // Editor-set; scripts may read and replace it (with none, too).
  Targets targets;

  // Shows or hides the anchor's own image, when it has one.
  void Show(bool active);
  // Drops every target labelled `label`; with autoDestroy, destroys the
  // scene object when none remains. Throws std::invalid_argument when a
  // script set the targets to none.
  void Completed(const std::string& label, bool autoDestroy = false);

  // Fields: "targets": [{"label": text, "focus": transform reference or null}].
  void Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) override;

  void Awake() override { Fire(awakeFire); }
  void OnEnable() override { Fire(enableFire); }
  void OnDisable() override { Fire(disableFire); }
  void OnDestroy() override { Fire(destroyFire); }

 private:
  void Fire(const Hook& hook);
  void Init();

  std::shared_ptr<engine::Image> image_;
  bool init_ = false;
};
