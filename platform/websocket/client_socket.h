#pragma once
// A WebSocket client connection (ws:// or wss://) whose I/O runs on the
// library's own threads.
//
// Events are raised on an I/O thread, one at a time per socket: open once,
// then messages, then exactly one close; an error event comes just before the
// close when the connection failed. After the close event the hooks are
// released, so whatever they hold is freed. IoRuntime::Shutdown ends every
// socket still open.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/websocket/client_options.h"
#include "platform/websocket/ready_state.h"
#include "platform/websocket/url.h"

namespace websocket {

enum class MessageKind { kText, kBinary };

struct Hooks {
  std::function<void()> on_open;
  // Text arrives as UTF-8, binary as raw bytes.
  std::function<void(MessageKind kind, std::string payload)> on_message;
  std::function<void(std::uint16_t code, std::string reason)> on_close;
  std::function<void(std::string message)> on_error;
};

class ClientSocket {
 public:
  // Completion of one send: true when the whole message was written.
  using SendDone = std::function<void(bool ok)>;

  // Validates `url` (throws UrlError) and makes an unconnected socket in
  // state CONNECTING.
  [[nodiscard]] static std::shared_ptr<ClientSocket> Create(std::string_view url, ClientOptions options = {});

  virtual ~ClientSocket() = default;
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  // Install before ConnectAsync; they are not read before it.
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // Starts resolve, connect and handshakes; returns at once. Call once.
  virtual void ConnectAsync() = 0;
  // Queues one message; messages go out in the order queued. A message sent
  // while the socket is not open is refused through `done`.
  virtual void SendText(std::string text, SendDone done = {}) = 0;
  virtual void SendBinary(std::vector<std::uint8_t> bytes, SendDone done = {}) = 0;
  // Closes with an empty close frame (no status code) after the messages
  // already queued; a socket still connecting is abandoned instead.
  virtual void CloseAsync() = 0;

  [[nodiscard]] ReadyState State() const { return state_.load(std::memory_order_acquire); }

 protected:
  friend class IoRuntime;
  // Drops the connection at once: the close event follows with 1006. For
  // the runtime's shutdown, when a close handshake took too long.
  virtual void Abort() = 0;
  // Tells the runtime that this socket has raised its close event.
  static void ReportFinished();

  ClientSocket(Url url, ClientOptions options) : url_(std::move(url)), options_(std::move(options)) {}

  Url url_;
  ClientOptions options_;
  Hooks hooks_;
  std::atomic<ReadyState> state_{ReadyState::kConnecting};
};

}  // namespace websocket
