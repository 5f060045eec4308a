// setTimeout, setInterval, clearTimeout and clearInterval, driven by the
// environment's clock: a timer runs at the first Tick at or after its due
// time, at most once per Tick.
#include <algorithm>
#include <cmath>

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
  if (!std::isfinite(delay) || delay < 0) delay = 0;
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
  timer.id = nextTimerId_++;
  if (nextTimerId_ <= 0) nextTimerId_ = 1;
  timer.due = clock_() + delayMs / 1000.0;
  timer.interval = repeat ? delayMs / 1000.0 : -1;
  timer.order = timerOrder_++;
  timer.fn = handles_.Add(isolate_, fn);
  for (int i = firstArg; i < args.Length(); ++i) timer.args.push_back(handles_.Add(isolate_, args[i]));
  const std::int32_t id = timer.id;
  timers_[id] = std::move(timer);
  return id;
}

void EnvState::ClearTimer(std::int32_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  handles_.Release(it->second.fn);
  for (auto slot : it->second.args) handles_.Release(slot);
  timers_.erase(it);
}

void EnvState::RunTimers() {
  if (timers_.empty()) return;
  const double now = clock_();
  std::vector<std::pair<std::pair<double, std::uint64_t>, std::int32_t>> due;
  for (const auto& [id, t] : timers_) {
    if (t.due <= now) due.push_back({{t.due, t.order}, id});
  }
  std::sort(due.begin(), due.end());
  for (const auto& [when, id] : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // cleared by an earlier timer
    const bool repeat = it->second.interval >= 0;
    detail::Timer once;
    if (!repeat) {
      once = std::move(it->second);
      timers_.erase(it);
    }
    const detail::Timer& t = repeat ? it->second : once;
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
      handles_.Release(once.fn);
      for (auto slot : once.args) handles_.Release(slot);
    } else if (auto again = timers_.find(id); again != timers_.end()) {
      again->second.due = now + again->second.interval;
      again->second.order = timerOrder_++;
    }
    RunMicrotasks();
  }
}

}  // namespace script
