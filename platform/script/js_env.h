#pragma once
// A script environment: one V8 isolate and one context, created, used and
// disposed on one thread (the thread that creates it). Every operation on
// another thread fails with "Incorrect in thread".
//
// Creation reads the bridge's bootstrap modules through the loader
// (FileExists, then ReadFile, for each; see bootstrap.h) and fails when one
// is missing or fails. The global `require` is the bridge's CommonJS loader:
// `require('./app/update')` at top level asks the loader for "app/update.js",
// then "app/update/index.js"; relative names resolve against the requiring
// module; ".json" modules are parsed; modules are cached per environment;
// stack traces show the debug path the loader gave.
//
// Every bound class (bind.h) is a global of every environment. The globals
// setTimeout, setInterval, clearTimeout and clearInterval run on the
// environment's clock (EnvOptions::clock) at Tick.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>

#include "platform/script/env_options.h"
#include "platform/script/loader.h"
#include "platform/script/script_error.h"

namespace script {

class EnvState;
class Debugger;
class DebuggerInbox;
class JsEnv;

namespace detail {
// A chunk's value as a T (js_env_eval.h).
template <class T>
struct EvalAs;
}  // namespace detail

class JsEnv : public std::enable_shared_from_this<JsEnv> {
 public:
  // debugPort -1 opens no debugger; any other port serves the script
  // debugger (the DevTools protocol) on 127.0.0.1 at that port (0: a free
  // one). A port that cannot be opened is logged and the environment runs
  // without a debugger.
  JsEnv(std::shared_ptr<ILoader> loader, std::int32_t debugPort = -1, EnvOptions options = {});
  ~JsEnv();
  JsEnv(const JsEnv&) = delete;
  JsEnv& operator=(const JsEnv&) = delete;

  // Runs `chunk` at once as a classic script (top-level `this` is the global
  // object). A script exception throws ScriptError.
  void Eval(std::string_view chunk, std::string_view chunkName = "chunk");
  // The same, and the chunk's value converted to T; for std::function<Sig>
  // the value (a function) becomes a host callback of that shape, which must
  // be registered. A value that does not convert throws BindingError.
  // Needs js_env_eval.h (bind.h includes it): without it this fails to
  // compile with an incomplete detail::EvalAs<T>.
  template <class T>
  T Eval(std::string_view chunk, std::string_view chunkName = "chunk") {
    return detail::EvalAs<T>::Run(*this, chunk, chunkName);
  }

  // Released script values, calls posted from other threads, due timers,
  // microtasks, platform tasks and the final drops of collected wrappers.
  void Tick();

  // Registers a callback shape: afterwards script functions convert to
  // std::function<Sig>.
  template <class Sig>
  void UsingCallback() {
    RegisterCallbackShape(typeid(Sig));
  }
  void RegisterCallbackShape(std::type_index shape);
  [[nodiscard]] bool HasCallbackShape(std::type_index shape) const;

  // Forces a full collection and drops the host objects of every collected
  // wrapper; returns when those drops have run.
  void Reclaim();
  // Ends the environment; afterwards its callbacks do nothing (with a warning).
  // Fails inside one of the environment's own calls (see InCall).
  void Dispose();
  [[nodiscard]] bool IsDisposed() const;
  // Whether a call into the environment is under way on its thread (a host
  // member a script called is running): disposal has to wait until it returns.
  [[nodiscard]] bool InCall() const;

  // Any thread: stops the script the environment's thread is running (and
  // every one it starts) until CancelTermination; nothing once disposed. A
  // terminated evaluation throws ScriptError("script execution was terminated").
  void TerminateExecution();
  // On the environment's thread: scripts run again after TerminateExecution.
  void CancelTermination();

  [[nodiscard]] const std::shared_ptr<ILoader>& loader() const { return loader_; }
  [[nodiscard]] std::thread::id thread() const { return thread_; }
  // The debugger's WebSocket address (ws://127.0.0.1:<port>/<id>), or empty
  // when the environment has none.
  [[nodiscard]] std::string DebuggerUrl() const;
  // For the binding layer; only on the environment's thread.
  [[nodiscard]] EnvState& state();

 private:
  void CheckThread() const;
  void OpenDebugger(std::int32_t port, const std::string& title, bool wait);
  void CloseDebugger();
  // Disposes the state; TerminateExecution no longer reaches the isolate.
  void DisposeState();
  template <class F>
  decltype(auto) InScope(F&& body);
  template <class T>
  friend struct detail::EvalAs;

  std::shared_ptr<ILoader> loader_;
  std::thread::id thread_;
  // Outlives the isolate: an interrupt requested for it may still be pending.
  std::shared_ptr<DebuggerInbox> debuggerInbox_;
  std::unique_ptr<EnvState> state_;
  std::unique_ptr<Debugger> debugger_;
  // The state whose isolate other threads may terminate, while it lives.
  std::mutex terminableMu_;
  EnvState* terminable_ = nullptr;
};

}  // namespace script
