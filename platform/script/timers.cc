// setTimeout, setInterval, clearTimeout and clearInterval, driven by the
// environment's clock: a timer runs at the first Tick at or after its due
// time, at most once per Tick.
#include <cmath>
#include <optional>

#include "platform/script/env_state.h"

namespace script {

namespace {

void SetTimer(const v8::FunctionCallbackInfo<v8::Value>& info, bool repeat) {
  EnvState& state = EnvState::From(info.GetIsolate());
  if (info.Length() < 1 || !info[0]->IsFunction()) {
    state.isolate()->ThrowException(
        v8::Exception::TypeError(state.Str(repeat ? "setInterval needs a function" : "setTimeout needs a function")));
    return;
  }
  double delay = 0;
  if (info.Length() > 1) delay = info[1]->NumberValue(state.context()).FromMaybe(0);
  // NaN (an undefined delay, say), infinities and negatives become 0. A repeating timer needs this
  // too, since a negative interval would mark it as one-shot.
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  // The 2 skips the function and the delay: setTimeout(f, 100, a, b) keeps a and b for the call.
  info.GetReturnValue().Set(state.AddTimer(info[0].As<v8::Function>(), delay, repeat, info, 2));
}

void ClearTimerCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  EnvState& state = EnvState::From(info.GetIsolate());
  if (info.Length() < 1 || !info[0]->IsNumber()) return;
  state.ClearTimer(static_cast<std::int32_t>(info[0].As<v8::Number>()->Value()));
}

}  // namespace

void EnvState::InstallTimers() {
  v8::Local<v8::Context> ctx = context();
  auto global = ctx->Global();
  auto add = [&](const char* name, v8::FunctionCallback cb) {
    global->Set(ctx, Str(name), v8::Function::New(ctx, cb).ToLocalChecked()).Check();
  };
  add("setTimeout", [](const v8::FunctionCallbackInfo<v8::Value>& info) { SetTimer(info, false); });
  add("setInterval", [](const v8::FunctionCallbackInfo<v8::Value>& info) { SetTimer(info, true); });
  add("clearTimeout", &ClearTimerCallback);
  add("clearInterval", &ClearTimerCallback);
}

std::int32_t EnvState::AddTimer(v8::Local<v8::Function> fn, double delayMs, bool repeat,
                                const v8::FunctionCallbackInfo<v8::Value>& args, int firstArg) {
  detail::Timer timer;
  // Scripts give milliseconds while the clock counts seconds: a delay of 250 at clock 10 is due at
  // 10.25.
  timer.due = clock_() + delayMs / 1000.0;
  timer.interval = repeat ? delayMs / 1000.0 : -1;
  // The function and each argument take a handle slot of their own, which the timer holds until
  // ReleaseTimer gives them back. Whoever takes a timer out of the queue must therefore release
  // it, exactly once.
  timer.fn = handles_.Add(isolate_, fn);
  for (int i = firstArg; i < args.Length(); ++i) timer.args.push_back(handles_.Add(isolate_, args[i]));
  return timers_.Add(std::move(timer));
}

void EnvState::ReleaseTimer(const detail::Timer& timer) {
  handles_.Release(timer.fn);
  for (auto slot : timer.args) handles_.Release(slot);
}

void EnvState::ClearTimer(std::int32_t id) {
  // An id that is unknown or has already run finds nothing here, so clearing twice releases
  // nothing twice.
  if (auto timer = timers_.Remove(id)) ReleaseTimer(*timer);
}

void EnvState::RunTimers() {
  if (timers_.empty()) return;
  const double now = clock_();
  // Both the time and the list of ids are fixed before the first call. A timer that a callback
  // adds, even with delay 0, is not in this list and waits for the next RunTimers.
  for (const std::int32_t id : timers_.Due(now)) {
    detail::Timer* pending = timers_.Find(id);
    if (!pending) continue;  // cleared by an earlier timer
    const bool repeat = pending->repeats();
    std::optional<detail::Timer> once;
    // A one-shot timer leaves the queue before its call, so a callback that clears its own id
    // finds nothing and the slots are released only below. A repeating one stays filed, so its
    // callback can clear it.
    if (!repeat) once = timers_.Remove(id);
    // For a repeating timer this refers into the queue, and the callback may erase that entry.
    // Function and arguments are therefore read into local handles first, and `t` is not used
    // after the call.
    const detail::Timer& t = repeat ? *pending : *once;
    v8::HandleScope handles(isolate_);
    v8::Local<v8::Function> fn = handles_.Get(isolate_, t.fn).As<v8::Function>();
    std::vector<v8::Local<v8::Value>> argv;
    for (auto slot : t.args) argv.push_back(handles_.Get(isolate_, slot));
    RunReported("timer", [&] {
      v8::TryCatch caught(isolate_);
      if (fn->Call(context(), v8::Undefined(isolate_), static_cast<int>(argv.size()), argv.data()).IsEmpty())
        throw MakeError(caught);
    });
    if (!repeat) {
      ReleaseTimer(*once);
    } else if (detail::Timer* again = timers_.Find(id)) {
      // Reached only if the timer is still filed after its call, hence the second Find.
      timers_.Reschedule(*again, now);
    }
    RunMicrotasks();
  }
}

}  // namespace script
