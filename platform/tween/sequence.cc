/*
 * Lays items end to end on a timeline and plays them as time passes. Each append takes the current
 * total as the item's start, then adds the item's length, so items_ stays ordered by start. Goto
 * walks that list from the front on every advance, running callbacks and driving nested tweens
 * through AdvanceTo.
 */
#include "platform/tween/sequence.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/log.h"

namespace tween {

void Sequence::RequireNotStarted() const {
  if (Elapsed() > 0 || IsComplete() || IsKilled()) {
    throw std::logic_error("a sequence cannot be changed once it has started");
  }
}

Sequence& Sequence::AppendInterval(double seconds) {
  RequireNotStarted();
  if (!(seconds >= 0) || !std::isfinite(seconds)) throw std::invalid_argument("AppendInterval: seconds must be >= 0");
  items_.push_back({duration_, seconds, nullptr, nullptr});
  duration_ += seconds;
  return *this;
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
  RequireNotStarted();
  if (!tween || tween.get() == this) throw std::invalid_argument("Append: a sequence needs another tween");
  if (!tween->IsActive() || tween->begun_ || tween->nested_) {
    throw std::invalid_argument("Append: the tween has already run, been killed or been appended");
  }
  // From here Tweens::Update skips the tween and drops it from its own list, so the pointer stored
  // in the item keeps it alive.
  tween->nested_ = true;
  items_.push_back({duration_, tween->Duration(), tween, nullptr});
  duration_ += tween->Duration();
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  RequireNotStarted();
  items_.push_back({duration_, 0, nullptr, std::move(callback)});
  return *this;
}

void Sequence::Goto(double elapsed) {
  for (auto& item : items_) {
    if (IsKilled()) return;
    // Starts never decrease, so the first item still ahead ends the walk. With an interval of 2
    // and then a fade of 1, elapsed 2.5 finishes the interval and hands 0.5 to the fade.
    if (elapsed + kEpsilon < item.start) break;
    if (item.done) continue;
    const bool reached_end = elapsed + kEpsilon >= item.start + item.duration;
    if (item.callback) {
      // Set before the call so that a callback that throws is not run again on the next advance.
      item.done = true;
      try {
        item.callback();
      } catch (const std::exception& e) {
        engine::Debug::LogException(e.what(), "tween callback");
      } catch (...) {
        engine::Debug::LogException("unknown exception", "tween callback");
      }
    } else if (item.tween) {
      // At the end the tween receives its exact duration, so a long frame cannot overshoot it.
      item.tween->AdvanceTo(reached_end ? item.duration : std::min(elapsed - item.start, item.duration));
      if (reached_end) item.done = true;
    } else if (reached_end) {
      item.done = true;
    }
  }
}

}  // namespace tween
