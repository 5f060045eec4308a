#pragma once
// Tween: something that changes over a duration of frame time, driven by the
// engine's frame clock in the frame's tween phase. A tween made in a frame
// first advances in the next frame, by that frame's delta. It completes when
// its elapsed time reaches its duration, or is killed: Kill() stops it where
// it is, without completing (callbacks it has not reached never run).
//
// Tweens are made through tween::Tweens (or the free functions in tweens.h);
// a tween appended to a Sequence is driven by that sequence instead. Each
// tween may carry a target object for Kill-by-target. Main thread.

#include <cstdint>
#include <memory>

#include "platform/engine/object.h"

namespace tween {

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetTarget(const std::shared_ptr<engine::Object>& target);
  // Same object as the target (also once it is destroyed); false without one.
  [[nodiscard]] bool HasTarget(const std::shared_ptr<engine::Object>& target) const;

  [[nodiscard]] virtual double Duration() const = 0;
  [[nodiscard]] double Elapsed() const { return elapsed_; }
  // Neither completed nor killed.
  [[nodiscard]] bool IsActive() const { return !killed_ && !complete_; }
  [[nodiscard]] bool IsComplete() const { return complete_; }
  [[nodiscard]] bool IsKilled() const { return killed_; }
  void Kill() { killed_ = true; }

 protected:
  Tween() = default;
  // Applies the state at `elapsed`, in 0..Duration().
  virtual void Goto(double elapsed) = 0;
  // Elapsed times within this of a boundary count as having reached it, so
  // sums of frame deltas land on the boundaries they are meant to.
  static constexpr double kEpsilon = 1e-9;

 private:
  friend class Sequence;
  friend class Tweens;
  void Advance(double dt);
  void AdvanceTo(double elapsed);

  std::weak_ptr<engine::Object> target_;
  double elapsed_ = 0;
  bool begun_ = false;
  bool killed_ = false;
  bool complete_ = false;
  bool nested_ = false;  // driven by a sequence
  std::int64_t created_frame_ = 0;
};

}  // namespace tween
