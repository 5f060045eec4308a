#pragma once
// Resumable routines run by the engine per component.
//
// A Routine is advanced with MoveNext(); after a step that returned true, its
// Current() yield instruction says when the runner advances it again:
//   NextFrame           the next frame's routine pass;
//   WaitForSeconds      the first routine pass at least that many seconds of
//                       frame time later, never the same frame;
//   WaitForEndOfFrame   the end of this frame (after OnGUI, before the
//                       end-of-frame destruction), or of the next frame when
//                       yielded at the end of a frame;
//   WaitForFixedUpdate  right after the next fixed step's FixedUpdate and
//                       physics (the same step when yielded from its
//                       FixedUpdate); frames without a fixed step do not count.
// Component::StartRoutine runs the first step inside the call.

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

struct YieldInstruction {
  enum class Kind { NextFrame, WaitForSeconds, WaitForEndOfFrame, WaitForFixedUpdate };
  Kind kind = Kind::NextFrame;
  double seconds = 0;

  static YieldInstruction NextFrame() { return {}; }
  static YieldInstruction WaitForSeconds(double s) { return {Kind::WaitForSeconds, s}; }
  static YieldInstruction WaitForEndOfFrame() { return {Kind::WaitForEndOfFrame, 0}; }
  static YieldInstruction WaitForFixedUpdate() { return {Kind::WaitForFixedUpdate, 0}; }
};

// The wait instructions as objects that a step can produce as its value
// (scripts construct them; a script routine waits as the produced one says).
struct WaitForSecondsInstruction : YieldInstruction {
  explicit WaitForSecondsInstruction(double s) : YieldInstruction{Kind::WaitForSeconds, s} {}
};
struct WaitForEndOfFrameInstruction : YieldInstruction {
  WaitForEndOfFrameInstruction() : YieldInstruction{Kind::WaitForEndOfFrame, 0} {}
};
struct WaitForFixedUpdateInstruction : YieldInstruction {
  WaitForFixedUpdateInstruction() : YieldInstruction{Kind::WaitForFixedUpdate, 0} {}
};

class Routine {
 public:
  virtual ~Routine() = default;
  // Runs one step; false when the routine has finished (nothing was produced).
  virtual bool MoveNext() = 0;
  // When to resume after the last step; defaults to the next frame.
  [[nodiscard]] virtual YieldInstruction Current() const { return YieldInstruction::NextFrame(); }
};

// A routine from a step function: `step(yield)` returns false to finish, or
// sets `yield` (NextFrame by default) and returns true.
class FunctionRoutine final : public Routine {
 public:
  using Step = std::function<bool(YieldInstruction& yield)>;
  explicit FunctionRoutine(Step step) : step_(std::move(step)) {}
  bool MoveNext() override {
    current_ = YieldInstruction::NextFrame();
    return step_(current_);
  }
  [[nodiscard]] YieldInstruction Current() const override { return current_; }

 private:
  Step step_;
  YieldInstruction current_;
};

inline std::shared_ptr<Routine> MakeRoutine(FunctionRoutine::Step step) {
  return std::make_shared<FunctionRoutine>(std::move(step));
}

// Identifies one started routine; 0 is none.
using RoutineId = std::uint64_t;

}  // namespace engine
