#pragma once
// The script debugger of one environment: V8's inspector over the
// environment's isolate and context, reached through a DevToolsServer.
//
// Everything V8 sees runs on the environment's thread: the server's thread
// only queues what clients send. Queued messages are dispatched at Tick, from
// an interrupt while a script runs, and by the nested loop that holds the
// thread while the script is paused at a breakpoint.

#include <v8.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/script/debugger_urls.h"
#include "platform/script/log_sink.h"

namespace v8_inspector {
class V8Inspector;
class V8InspectorSession;
}  // namespace v8_inspector

namespace script {

class DevToolsServer;

// What client threads leave for the environment's thread. It outlives the
// debugger until the isolate is gone, because an interrupt requested for it
// may still be pending there.
class DebuggerInbox;

class Debugger {
 public:

  // Opens the server on `port` and registers `context`; throws
  // std::runtime_error when the port cannot be opened.
  // `urls` names the scripts for clients; it outlives the debugger.
  Debugger(v8::Isolate* isolate, v8::Local<v8::Context> context, std::uint16_t port, const std::string& title,
           LogSink log, std::shared_ptr<DebuggerInbox> inbox, const ScriptUrls& urls);
  // Closes the server and its sessions first, then leaves V8.
  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  [[nodiscard]] static std::shared_ptr<DebuggerInbox> NewInbox();

  // Dispatches what clients have sent; on the environment's thread, inside
  // its isolate and a handle scope.
  void Pump();
  // Holds the thread until a client asks the scripts to run
  // (Runtime.runIfWaitingForDebugger) or every client has gone after one came
  // (true), or until `until` has passed (false, logged).
  bool WaitForClient(std::optional<std::chrono::steady_clock::time_point> until);
  // Shows a script error that reached the host in the debugger's console.
  void ReportException(v8::Local<v8::Context> context, const std::string& message);

  [[nodiscard]] std::uint16_t port() const;
  [[nodiscard]] std::string WebSocketUrl() const;

  class Client;
  class Channel;

 private:
  friend class Client;
  friend class DebuggerInbox;
  // Handles one queued event; returns false when the queue was empty.
  bool HandleOne();
  void RunPauseLoop();
  void Send(int session, std::string message);

  v8::Isolate* isolate_;
  LogSink log_;
  const ScriptUrls& urls_;
  std::shared_ptr<DebuggerInbox> inbox_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<v8_inspector::V8Inspector> inspector_;
  std::map<int, std::pair<std::unique_ptr<Channel>, std::unique_ptr<v8_inspector::V8InspectorSession>>> sessions_;
  std::unique_ptr<DevToolsServer> server_;
  v8::Global<v8::Context> context_;
  bool paused_ = false;
  bool quitPause_ = false;
  bool waiting_ = false;
  bool dispatching_ = false;
};

}  // namespace script
