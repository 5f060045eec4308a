#pragma once
// Sequence: a timeline of intervals, nested tweens and callbacks, one after
// another. Appending is allowed until the sequence first advances
// (std::logic_error after). A callback runs once, when the timeline reaches
// it; a callback that throws is logged at exception level and the timeline
// goes on; one that kills the sequence stops it there.

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/tween.h"

namespace tween {

class Sequence final : public Tween {
 public:
  Sequence() = default;

  // `seconds` >= 0 (std::invalid_argument).
  Sequence& AppendInterval(double seconds);
  // The tween is driven by this sequence from now on; it must be active,
  // not yet advanced, not nested elsewhere, and not this sequence
  // (std::invalid_argument).
  Sequence& Append(const std::shared_ptr<Tween>& tween);
  Sequence& AppendCallback(std::function<void()> callback);

  [[nodiscard]] double Duration() const override { return duration_; }

 protected:
  void Goto(double elapsed) override;

 private:
  struct Item {
    double start = 0;
    double duration = 0;
    std::shared_ptr<Tween> tween;
    std::function<void()> callback;
    bool done = false;
  };
  void RequireNotStarted() const;

  std::vector<Item> items_;
  double duration_ = 0;
};

}  // namespace tween
