#pragma once
// WebSocket: the host class through which scripts hold one WebSocket
// connection. The library raises socket events on its I/O threads; the
// wrapper only queues them there (WebSocketProxies) and delivers them on the
// main thread, dropping every event of a socket that is no longer its
// current one. Close raises its own close notification at once, on the
// caller's thread.
//
// Always held by std::shared_ptr: the hooks of every socket it made, and every
// record queued for it, keep it alive until they are done.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/script/array_buffer.h"
#include "platform/script/event_list.h"
#include "platform/websocket/client_socket.h"

class WebSocket : public std::enable_shared_from_this<WebSocket> {
 public:
  class WebSocketProxies;
  // A host byte array, shared with the scripts that hold it.
  using ByteArray = script::ByteArray;

  WebSocket() = default;
  virtual ~WebSocket() = default;
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Each event is an immutable list of callbacks, replaced whole on every
  // subscription, so subscribing is safe from any thread and a delivery
  // calls the list it read once, in subscription order.
  script::EventList<void()> onOpen;
  script::EventList<void(std::string)> onMessage;
  script::EventList<void(ByteArray)> onBinary;
  script::EventList<void(std::uint16_t, std::optional<std::string>)> onClosed;
  script::EventList<void(std::string)> onError;

  // Ready state of the current socket (CONNECTING 0, OPEN 1, CLOSING 2,
  // CLOSED 3); 3 without one.
  [[nodiscard]] std::uint16_t State() const;
  [[nodiscard]] bool IsOpen() const;
  // The URL of the last Connect that made a socket; absent before the first.
  [[nodiscard]] const std::optional<std::string>& url() const { return url_; }

  // Makes a new current socket for `url` and starts connecting; the open or
  // the failure arrives later as events. A URL the library refuses throws
  // and leaves the wrapper as it was. A socket this replaces is closed, and
  // its late events are dropped. `ping` has no effect.
  void Connect(const std::optional<std::string>& url, bool ping = false);
  // Queues one text or binary message; throws "socket is closed!" unless the
  // current socket is open.
  void Send(const std::optional<std::string>& text);
  void Send(const ByteArray& bytes);
  // Close(0, "close", throwClosed).
  void Close(bool throwClosed = true);
  // Closes the current socket with an empty close frame: `code` and `message`
  // reach only the local onClosed, raised here when `throwClosed` is set.
  void Close(std::uint16_t code, const std::optional<std::string>& message, bool throwClosed = true);
  // Drops every callback, then Close(true).
  virtual void Dispose();

 private:
  friend class WebSocketProxies;
  using SocketPtr = std::shared_ptr<websocket::ClientSocket>;

  // Deliveries from the pump's records, on the main thread.
  void OnOpen(const SocketPtr& sender);
  void OnMessage(const SocketPtr& sender, std::string data);
  void OnBinary(const SocketPtr& sender, ByteArray data);
  void OnClosed(const SocketPtr& sender, std::uint16_t code, const std::optional<std::string>& message);
  void OnError(const SocketPtr& sender, const std::string& reason);
  // True only when `sender` is the very current socket.
  [[nodiscard]] bool IsValid(const SocketPtr& sender) const;

  websocket::Hooks MakeHooks(const SocketPtr& created);

  std::optional<std::string> url_;
  SocketPtr socket_;
};
