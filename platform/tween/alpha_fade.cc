/*
 * Drives a canvas group's alpha as a tween: the constructor checks and stores the inputs, and each
 * Goto call from AdvanceTo writes one interpolated value.
 */
#include "platform/tween/alpha_fade.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tween {

AlphaFade::AlphaFade(const std::shared_ptr<engine::CanvasGroup>& group, float endValue, double duration)
    : group_(group), end_(endValue), duration_(duration) {
  if (!group) throw std::invalid_argument("FadeAlpha: null canvas group");
  // The negated comparison also rejects NaN.
  if (!(duration >= 0) || !std::isfinite(duration)) throw std::invalid_argument("FadeAlpha: duration must be >= 0");
  SetTarget(group);
}

void AlphaFade::Goto(double elapsed) {
  auto group = group_.lock();
  if (!engine::IsAlive(group)) {
    Kill();
    return;
  }
  if (!captured_) {
    start_ = group->GetAlpha();
    captured_ = true;
  }
  // A zero duration goes straight to the end value instead of dividing by zero. Fading 0.2 to 1
  // over 2 seconds, elapsed 0.5 gives f = 0.25 and alpha 0.4.
  const double f = duration_ > 0 ? std::clamp(elapsed / duration_, 0.0, 1.0) : 1.0;
  group->SetAlpha(static_cast<float>(start_ + (end_ - start_) * f));
}

}  // namespace tween
