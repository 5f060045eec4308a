/*
 * Wraps script callbacks as routines that are advanced one step at a time through MoveNext, with
 * the produced value kept for reading between steps. Both kinds share the state and current value
 * held by ScriptRoutine, and differ in how they learn of the end: one asks a separate callback
 * before a step, the other looks at the record its previous step produced. A missing callback is
 * reported by the advance that needs it, not when the routine is made.
 */
#include "src/script_host/ienumerator_util.h"

#include <optional>
#include <stdexcept>

namespace {

// Each advance marks the routine finished before it calls a script function
// and suspended again only once the step produced its value, so an error
// leaves the routine finished.
class ProducerRoutine final : public ScriptRoutine {
 public:
  ProducerRoutine(IEnumeratorUtil::Next next, IEnumeratorUtil::IsDone isDone)
      : next_(std::move(next)), isDone_(std::move(isDone)) {}

  bool MoveNext() override {
    if (state_ == State::Finished) return false;
    // Must be read before state_ is overwritten on the next line; it is what lets the first step
    // skip isDone_.
    const bool first = state_ == State::NotStarted;
    state_ = State::Finished;
    if (!first) {
      if (!isDone_) throw std::invalid_argument("Generator: isDone is null");
      if (isDone_()) {
        // Dropping both callbacks at the regular end frees what they captured, even if the routine
        // object itself is kept.
        next_ = nullptr;
        isDone_ = nullptr;
        return false;
      }
    }
    if (!next_) throw std::invalid_argument("Generator: next is null");
    current_ = next_();
    state_ = State::Suspended;
    return true;
  }

 private:
  IEnumeratorUtil::Next next_;
  IEnumeratorUtil::IsDone isDone_;
};

class TickRoutine final : public ScriptRoutine {
 public:
  explicit TickRoutine(IEnumeratorUtil::NextTick next) : next_(std::move(next)) {}

  bool MoveNext() override {
    if (state_ == State::Finished) return false;
    state_ = State::Finished;
    // With records {1, false} and {2, true}, the first two advances return true with values 1 and
    // 2; the third finds done set and returns false without calling next_ again.
    if (last_ && last_->done) {
      next_ = nullptr;
      return false;
    }
    if (!next_) throw std::invalid_argument("Generator: next is null");
    last_ = next_();
    current_ = last_->value;
    state_ = State::Suspended;
    return true;
  }

 private:
  IEnumeratorUtil::NextTick next_;
  std::optional<IEnumeratorUtil::Tick> last_;
};

}  // namespace

engine::YieldInstruction ScriptRoutine::Current() const {
  if (auto wait = current_.AsObject<engine::YieldInstruction>()) return *wait;
  return engine::YieldInstruction::NextFrame();
}

void ScriptRoutine::Reset() { throw std::logic_error("Specified method is not supported."); }

std::shared_ptr<ScriptRoutine> IEnumeratorUtil::Generator(Next next, IsDone isDone) {
  return std::make_shared<ProducerRoutine>(std::move(next), std::move(isDone));
}

std::shared_ptr<ScriptRoutine> IEnumeratorUtil::Generator(NextTick next) {
  return std::make_shared<TickRoutine>(std::move(next));
}

void IEnumeratorUtil::UsingTick(script::JsEnv& jsEnv) { jsEnv.UsingCallback<Tick()>(); }
