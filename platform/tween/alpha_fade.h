#pragma once
// AlphaFade: moves a canvas group's alpha linearly from its value when the
// fade first advances to `endValue` over `duration` seconds. Its target is
// the group. A fade whose group is destroyed kills itself.

#include <memory>

#include "platform/engine/canvas_group.h"
#include "platform/tween/tween.h"

namespace tween {

class AlphaFade final : public Tween {
 public:
  // `duration` >= 0 (std::invalid_argument); a null group is refused too.
  AlphaFade(const std::shared_ptr<engine::CanvasGroup>& group, float endValue, double duration);
  [[nodiscard]] double Duration() const override { return duration_; }

 protected:
  void Goto(double elapsed) override;

 private:
  std::weak_ptr<engine::CanvasGroup> group_;
  float start_ = 0;
  float end_;
  double duration_;
  bool captured_ = false;
};

}  // namespace tween
