#include "platform/script/js_env.h"

#include <stdexcept>

#include "platform/script/env_state.h"

namespace script {

JsEnv::JsEnv(std::shared_ptr<ILoader> loader, std::int32_t debugPort, EnvOptions options)
    : loader_(std::move(loader)), thread_(std::this_thread::get_id()) {
  if (!loader_) throw std::invalid_argument("a script environment needs a loader");
  state_ = std::make_unique<EnvState>(*this, loader_, std::move(options));
  if (debugPort != -1) {
    state_->Log(LogLevel::Warning, "no script debugger is available in this build; port " +
                                       std::to_string(debugPort) + " is not opened");
  }
  try {
    InScope([](EnvState& st) { st.Bootstrap(); });
  } catch (...) {
    state_->Dispose();
    throw;
  }
}

JsEnv::~JsEnv() {
  if (!state_ || state_->disposed()) return;
  if (std::this_thread::get_id() == thread_) {
    state_->Dispose();
    return;
  }
  // V8 may not be entered from here; the isolate is left behind rather than
  // touched off its thread.
  state_->Log(LogLevel::Error, "a script environment was destroyed off its thread without Dispose()");
  (void)state_.release();
}

void JsEnv::CheckThread() const {
  if (std::this_thread::get_id() != thread_) throw std::runtime_error("Incorrect in thread");
  if (!state_ || state_->disposed()) throw std::logic_error("the script environment is disposed");
}

void JsEnv::Eval(std::string_view chunk, std::string_view chunkName) {
  InScope([&](EnvState& st) { st.Evaluate(chunk, chunkName); });
}

void JsEnv::Tick() {
  InScope([](EnvState& st) { st.Tick(); });
}

void JsEnv::RegisterCallbackShape(std::type_index shape) {
  CheckThread();
  state_->AddShape(shape);
}

bool JsEnv::HasCallbackShape(std::type_index shape) const {
  return state_ && !state_->disposed() && state_->HasShape(shape);
}

void JsEnv::Reclaim() {
  InScope([](EnvState& st) { st.Reclaim(); });
}

void JsEnv::Dispose() {
  if (!state_ || state_->disposed()) return;
  if (std::this_thread::get_id() != thread_) throw std::runtime_error("Incorrect in thread");
  if (state_->isolate()->IsInUse())
    throw std::logic_error("a script environment cannot be disposed from inside one of its own calls");
  // Host objects dropped below may hold the last reference to this environment.
  auto keep = weak_from_this().lock();
  state_->Dispose();
}

bool JsEnv::IsDisposed() const { return !state_ || state_->disposed(); }

bool JsEnv::InCall() const { return !IsDisposed() && state_->isolate()->IsInUse(); }

EnvState& JsEnv::state() {
  CheckThread();
  return *state_;
}

}  // namespace script
