#pragma once
// The pump's event records: one per event kind. Each holds its wrapper and
// the socket that raised the event, delivers through the wrapper at most
// once, and is spent (done) before it delivers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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

class WebSocket::WebSocketProxies::OnOpenHandle final : public IHandle {
 public:
  OnOpenHandle(std::shared_ptr<WebSocket> webSocket, SocketPtr sender)
      : webSocket(std::move(webSocket)), sender(std::move(sender)) {}
  void Done() override {
    if (Spend()) webSocket->OnOpen(sender);
  }

  const std::shared_ptr<WebSocket> webSocket;
  const SocketPtr sender;
};

class WebSocket::WebSocketProxies::OnMessageHandle final : public IHandle {
 public:
  OnMessageHandle(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, std::string data)
      : webSocket(std::move(webSocket)), sender(std::move(sender)), data(std::move(data)) {}
  void Done() override {
    if (Spend()) webSocket->OnMessage(sender, data);
  }

  const std::shared_ptr<WebSocket> webSocket;
  const SocketPtr sender;
  const std::string data;
};

class WebSocket::WebSocketProxies::OnBinaryHandle final : public IHandle {
 public:
  OnBinaryHandle(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, ByteArray data)
      : webSocket(std::move(webSocket)), sender(std::move(sender)), data(std::move(data)) {}
  void Done() override {
    if (Spend()) webSocket->OnBinary(sender, data);
  }

  const std::shared_ptr<WebSocket> webSocket;
  const SocketPtr sender;
  const ByteArray data;
};

class WebSocket::WebSocketProxies::OnClosedHandle final : public IHandle {
 public:
  OnClosedHandle(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, std::uint16_t code,
                 std::optional<std::string> message)
      : webSocket(std::move(webSocket)), sender(std::move(sender)), code(code), message(std::move(message)) {}
  void Done() override {
    if (Spend()) webSocket->OnClosed(sender, code, message);
  }

  const std::shared_ptr<WebSocket> webSocket;
  const SocketPtr sender;
  const std::uint16_t code;
  const std::optional<std::string> message;
};

class WebSocket::WebSocketProxies::OnErrorHandle final : public IHandle {
 public:
  OnErrorHandle(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, std::string reason)
      : webSocket(std::move(webSocket)), sender(std::move(sender)), reason(std::move(reason)) {}
  void Done() override {
    if (Spend()) webSocket->OnError(sender, reason);
  }

  const std::shared_ptr<WebSocket> webSocket;
  const SocketPtr sender;
  const std::string reason;
};
