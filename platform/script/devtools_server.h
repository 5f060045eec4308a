#pragma once
// The DevTools protocol's transport for one script environment: HTTP
// discovery (/json, /json/list, /json/version, /json/protocol) and one WebSocket endpoint,
// served on 127.0.0.1 only, on a thread of its own.
//
// The server knows nothing of V8: it hands each session's text messages to
// the callbacks (on its own thread) and sends what it is given.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace script {

class DevToolsServer {
 public:
  struct Callbacks {
    std::function<void(int session)> connected;
    std::function<void(int session, std::string message)> received;
    std::function<void(int session)> disconnected;
    // Trouble of the server itself (connections it cannot accept).
    std::function<void(const std::string& message)> warning;
  };

  // Listens on 127.0.0.1:`port` (0: a free port). Throws std::runtime_error
  // when the port cannot be bound.
  DevToolsServer(std::uint16_t port, std::string title, Callbacks callbacks);
  // Closes every session and joins the server thread.
  ~DevToolsServer();
  DevToolsServer(const DevToolsServer&) = delete;
  DevToolsServer& operator=(const DevToolsServer&) = delete;

  [[nodiscard]] std::uint16_t port() const;
  // ws://127.0.0.1:<port>/<id>, the address a DevTools client attaches to.
  [[nodiscard]] std::string WebSocketUrl() const;

  // Queues a message for a session; any thread. A closed session drops it.
  void Send(int session, std::string message);

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace script
