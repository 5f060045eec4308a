#pragma once
// Settings of one client socket.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace websocket {

struct ClientOptions {
  // Longest time from ConnectAsync to the open event (resolve, TCP connect,
  // TLS and WebSocket handshakes together).
  std::chrono::milliseconds handshake_timeout{std::chrono::seconds(30)};
  // Longest time a close handshake may take before the transport is dropped.
  std::chrono::milliseconds close_timeout{std::chrono::seconds(5)};
  // Where the socket reports a hook that threw (the event is then dropped).
  // Standard error when empty.
  std::function<void(std::string_view)> log_error;
  // Test use only: a PEM certificate trusted beside the system store, so a
  // test server's own CA can be accepted. Verification itself stays on.
  std::string test_trust_anchor_pem;
};

}  // namespace websocket
