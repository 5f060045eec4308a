#pragma once
// RxjsDestroyTrigger: runs `caller` once when its scene object is
// destroyed. The engine sends destruction only to components that woke, so
// a trigger that never woke (IsActivated false) runs nothing.

#include <functional>

#include "platform/engine/component.h"

class RxjsDestroyTrigger : public engine::Component {
 public:
  std::function<void()> caller;

  [[nodiscard]] bool IsActivated() const noexcept { return activated_; }

  void Awake() override { activated_ = true; }
  void OnDestroy() override {
    // A throwing caller stays set; the component is gone in any case.
    if (caller) caller();
    caller = nullptr;
  }

 private:
  bool activated_ = false;
};
