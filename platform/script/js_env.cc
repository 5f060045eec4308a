/*
 * Ties one EnvState and an optional debugger to the thread that constructs them. Eval, Tick and
 * Reclaim reach the state through InScope, while TerminateExecution skips the thread check and
 * relies on terminable_ under its mutex. Teardown closes the debugger first, because it was built
 * on the state's isolate and context, then clears terminable_, then disposes the state.
 */
#include "platform/script/js_env.h"

#include <stdexcept>

#include "platform/script/debugger.h"
#include "platform/script/env_state.h"
#include "platform/script/js_env_eval.h"

namespace script {

JsEnv::JsEnv(std::shared_ptr<ILoader> loader, std::int32_t debugPort, EnvOptions options)
    : loader_(std::move(loader)), thread_(std::this_thread::get_id()) {
  if (!loader_) throw std::invalid_argument("a script environment needs a loader");
  // These are read before options is moved into the state below.
  const std::string name = options.name;
  const bool wait = options.waitForDebugger;
  const auto waitUntil = options.debuggerWaitUntil;
  auto waitExpired = std::move(options.debuggerWaitExpired);
  state_ = std::make_unique<EnvState>(*this, loader_, std::move(options));
  {
    std::lock_guard lock(terminableMu_);
    terminable_ = state_.get();
  }
  try {
    // Port -1 means no debugger. Otherwise it opens before Bootstrap, and the wait for a client
    // comes after it. If opening failed, debugger_ is null, so neither the wait nor waitExpired
    // runs.
    if (debugPort != -1) OpenDebugger(debugPort, name, wait);
    InScope([](EnvState& st) { st.Bootstrap(); });
    if (debugger_ && wait && !InScope([&](EnvState&) { return debugger_->WaitForClient(waitUntil); }) &&
        waitExpired) {
      waitExpired();
    }
  } catch (...) {
    // A throwing constructor never reaches ~JsEnv, so the same teardown is done here.
    CloseDebugger();
    DisposeState();
    throw;
  }
}

void JsEnv::OpenDebugger(std::int32_t port, const std::string& title, bool wait) {
  if (port < 0 || port > 65535) {
    // A bad port such as 70000 costs only the debugger; the environment still starts.
    state_->Log(LogLevel::Warning, "script debugger: " + std::to_string(port) + " is not a TCP port; none is opened");
    return;
  }
  debuggerInbox_ = Debugger::NewInbox();
  try {
    InScope([&](EnvState& st) {
      EnvState* logTo = &st;
      debugger_ = std::make_unique<Debugger>(
          st.isolate(), st.context(), static_cast<std::uint16_t>(port), title,
          [logTo](LogLevel level, std::string_view message) { logTo->Log(level, message); }, debuggerInbox_,
          st.scriptUrls());
    });
  } catch (const std::exception& e) {
    state_->Log(LogLevel::Warning, std::string("script debugger not opened: ") + e.what() +
                                       (wait ? "; not waiting for a debugger" : ""));
  }
}

void JsEnv::CloseDebugger() {
  if (!debugger_) return;
  // Callers come here outside InScope, so the isolate is entered for the debugger's destruction.
  v8::Isolate::Scope isolateScope(state_->isolate());
  debugger_.reset();
}

std::string JsEnv::DebuggerUrl() const { return debugger_ ? debugger_->WebSocketUrl() : std::string(); }

JsEnv::~JsEnv() {
  if (!state_ || state_->disposed()) return;
  if (std::this_thread::get_id() == thread_) {
    CloseDebugger();
    DisposeState();
    return;
  }
  // V8 may not be entered from here; the isolate is left behind rather than
  // touched off its thread.
  state_->Log(LogLevel::Error, "a script environment was destroyed off its thread without Dispose()");
  (void)debugger_.release();
  (void)state_.release();
}

void JsEnv::CheckThread() const {
  if (std::this_thread::get_id() != thread_) throw std::runtime_error("Incorrect in thread");
  if (!state_ || state_->disposed()) throw std::logic_error("the script environment is disposed");
}

void JsEnv::Eval(std::string_view chunk, std::string_view chunkName) {
  InScope([&](EnvState& st) {
    try {
      st.Evaluate(chunk, chunkName);
    } catch (const ScriptError& e) {
      // An attached debugger is told of the error first; the host caller still receives the same
      // ScriptError.
      if (debugger_) debugger_->ReportException(st.context(), std::string("Uncaught ") + e.what());
      throw;
    }
  });
}

void JsEnv::Tick() {
  InScope([this](EnvState& st) {
    // Debugger traffic first, so a breakpoint set now binds before timers run.
    if (debugger_) debugger_->Pump();
    st.Tick();
  });
}

void JsEnv::RegisterCallbackShape(std::type_index shape) {
  CheckThread();
  state_->AddShape(shape);
}

bool JsEnv::HasCallbackShape(std::type_index shape) const {
  // Answers false once disposed, where RegisterCallbackShape throws, and makes no thread check.
  return state_ && !state_->disposed() && state_->HasShape(shape);
}

void JsEnv::Reclaim() {
  InScope([](EnvState& st) { st.Reclaim(); });
}

void JsEnv::Dispose() {
  if (!state_ || state_->disposed()) return;
  if (std::this_thread::get_id() != thread_) throw std::runtime_error("Incorrect in thread");
  // A host function called by a script runs with the isolate entered; disposing there would
  // destroy it beneath the frames still to return.
  if (state_->isolate()->IsInUse())
    throw std::logic_error("a script environment cannot be disposed from inside one of its own calls");
  // Host objects dropped below may hold the last reference to this environment.
  auto keep = weak_from_this().lock();
  CloseDebugger();
  DisposeState();
}

void JsEnv::DisposeState() {
  {
    // Cleared under the lock before the isolate goes: a concurrent TerminateExecution either
    // finishes first or finds null and does nothing.
    std::lock_guard lock(terminableMu_);
    terminable_ = nullptr;
  }
  state_->Dispose();
}

void JsEnv::TerminateExecution() {
  std::lock_guard lock(terminableMu_);
  if (terminable_) terminable_->isolate()->TerminateExecution();
}

void JsEnv::CancelTermination() {
  CheckThread();
  state_->isolate()->CancelTerminateExecution();
}

bool JsEnv::IsDisposed() const { return !state_ || state_->disposed(); }

bool JsEnv::InCall() const { return !IsDisposed() && state_->isolate()->IsInUse(); }

EnvState& JsEnv::state() {
  CheckThread();
  return *state_;
}

}  // namespace script
