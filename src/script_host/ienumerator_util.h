#pragma once
// IEnumeratorUtil: turns script functions into engine routines, so scripts
// can hand them to a component's routine runner.

#include <functional>
#include <memory>

#include "platform/engine/routine.h"
#include "platform/script/any.h"
#include "platform/script/js_env.h"

// The common step state of the routines IEnumeratorUtil makes.
class ScriptRoutine : public engine::Routine {
 public:
  // The value produced by the last step.
  [[nodiscard]] const script::Any& CurrentValue() const { return current_; }
  // A produced wait instruction (Engine.WaitForSeconds and the others) makes
  // the runner wait as it says; any other value waits for the next frame.
  [[nodiscard]] engine::YieldInstruction Current() const override;
  // Rewinding is not supported.
  [[noreturn]] static void Reset();

 protected:
  enum class State { NotStarted, Suspended, Finished };
  State state_ = State::NotStarted;
  script::Any current_;
};

struct IEnumeratorUtil {
  // One step's record for the second generator form.
  struct Tick {
    Tick() = default;
    Tick(script::Any value, bool done) : done(done), value(std::move(value)) {}
    bool done = false;
    script::Any value;
  };

  using Next = std::function<script::Any()>;
  using IsDone = std::function<bool()>;
  // The record is copied: changing it after the step leaves the routine as it was.
  using NextTick = std::function<Tick()>;

  // A routine that produces next() until isDone() turns true (isDone is not
  // asked before the first value).
  static std::shared_ptr<ScriptRoutine> Generator(Next next, IsDone isDone);
  // A routine that produces the records' values; the record whose done is
  // true is still produced, and the routine ends at the advance after it.
  static std::shared_ptr<ScriptRoutine> Generator(NextTick next);
  // Registers with jsEnv the callback shape the second form needs.
  static void UsingTick(script::JsEnv& jsEnv);
};
