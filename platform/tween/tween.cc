/*
 * Holds the progress logic shared by all tweens: AdvanceTo records the time, has the subclass
 * apply it through Goto, then decides completion.
 */
#include "platform/tween/tween.h"

#include <algorithm>

namespace tween {

Tween& Tween::SetTarget(const std::shared_ptr<engine::Object>& target) {
  target_ = target;
  return *this;
}

bool Tween::HasTarget(const std::shared_ptr<engine::Object>& target) const {
  // Owner equivalence: an unset target shares no owner with any object.
  if (!target) return false;
  // Compares ownership without locking, so an expired target can still match.
  return !target_.owner_before(target) && !std::weak_ptr<engine::Object>(target).owner_before(target_);
}

void Tween::Advance(double dt) { AdvanceTo(elapsed_ + dt); }

void Tween::AdvanceTo(double elapsed) {
  if (!IsActive()) return;
  begun_ = true;
  elapsed_ = elapsed;
  Goto(std::min(elapsed_, Duration()));
  // Goto may kill the tween, so killed_ is tested only afterwards.
  if (!killed_ && elapsed_ + kEpsilon >= Duration()) complete_ = true;
}

}  // namespace tween
