#pragma once
// The pump's event records. One template serves every event kind: a record
// holds its wrapper, the socket that raised the event and the event's
// payload, and delivers through the wrapper's member for that kind at most
// once, being spent (done) before it delivers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "src/net/websocket_proxies.h"

class WebSocket::WebSocketProxies::IHandle {
 public:
  virtual ~IHandle() = default;
  [[nodiscard]] bool done() const { return done_; }
  virtual void Done() { done_ = true; }

 protected:
  // Marks the record spent; false when it already was.
  bool Spend() {
    if (done_) return false;
    done_ = true;
    return true;
  }

 private:
  bool done_ = false;
};

template <auto Deliver, class... Payload>
class WebSocket::WebSocketProxies::EventHandle final : public IHandle {
 public:
  EventHandle(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, Payload... payload)
      : webSocket(std::move(webSocket)), sender(std::move(sender)), payload(std::move(payload)...) {}

  // The payload moves on to the wrapper: a record delivers once.
  void Done() override {
    if (!Spend()) return;
    std::apply([this](Payload&... p) { ((*webSocket).*Deliver)(sender, std::move(p)...); }, payload);
  }

  const std::shared_ptr<WebSocket> webSocket;
  const SocketPtr sender;
  std::tuple<Payload...> payload;
};
