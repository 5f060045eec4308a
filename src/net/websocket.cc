#include "src/net/websocket.h"

#include <stdexcept>
#include <string_view>

#include "platform/engine/log.h"
#include "src/net/websocket_proxies.h"

namespace {

constexpr std::uint16_t kNoSocketState = static_cast<std::uint16_t>(websocket::ReadyState::kClosed);

websocket::ClientOptions SocketOptions() {
  websocket::ClientOptions options;
  // A hook that fails on an I/O thread (the pump refusing that thread, for
  // one) loses its event; the engine's error log says so.
  options.log_error = [](std::string_view message) { engine::Debug::LogError(std::string(message)); };
  return options;
}

}  // namespace

std::uint16_t WebSocket::State() const {
  return socket_ ? static_cast<std::uint16_t>(socket_->State()) : kNoSocketState;
}

bool WebSocket::IsOpen() const { return socket_ && socket_->State() == websocket::ReadyState::kOpen; }

void WebSocket::Connect(const std::optional<std::string>& url, bool /*ping*/) {
  WebSocketProxies::RecordMainThread();
  WebSocketProxies::Create();
  if (!url) throw websocket::UrlError("invalid WebSocket URL: none given");
  SocketPtr created = websocket::ClientSocket::Create(*url, SocketOptions());
  created->SetHooks(MakeHooks(created));

  SocketPtr previous = std::move(socket_);
  socket_ = created;
  url_ = url;
  created->ConnectAsync();
  // The replaced socket would otherwise stay open under the library for
  // ever; its events are dropped at delivery like those of any old socket.
  if (previous) previous->CloseAsync();
}

websocket::Hooks WebSocket::MakeHooks(const SocketPtr& created) {
  // Each hook is bound to this wrapper and to the socket it was made for.
  // The socket is held weakly: it owns its hooks.
  std::weak_ptr<websocket::ClientSocket> weak = created;
  auto self = shared_from_this();
  websocket::Hooks hooks;
  hooks.on_open = [self, weak] {
    if (auto sender = weak.lock()) WebSocketProxies::OnOpen(self, std::move(sender));
  };
  hooks.on_message = [self, weak](websocket::MessageKind kind, std::string payload) {
    auto sender = weak.lock();
    if (!sender) return;
    if (kind == websocket::MessageKind::kText) {
      WebSocketProxies::OnMessage(self, std::move(sender), std::move(payload));
    } else {
      WebSocketProxies::OnBinary(self, std::move(sender),
                                 std::make_shared<std::vector<std::uint8_t>>(payload.begin(), payload.end()));
    }
  };
  hooks.on_close = [self, weak](std::uint16_t code, std::string reason) {
    if (auto sender = weak.lock()) WebSocketProxies::OnClosed(self, std::move(sender), code, std::move(reason));
  };
  hooks.on_error = [self, weak](std::string message) {
    if (auto sender = weak.lock()) WebSocketProxies::OnError(self, std::move(sender), std::move(message));
  };
  return hooks;
}

void WebSocket::Send(const std::optional<std::string>& text) {
  if (!IsOpen()) throw std::runtime_error("socket is closed!");
  if (!text) throw std::invalid_argument("the text to send is null");
  socket_->SendText(*text);
}

void WebSocket::Send(const ByteArray& bytes) {
  if (!IsOpen()) throw std::runtime_error("socket is closed!");
  if (!bytes) throw std::invalid_argument("the bytes to send are null");
  socket_->SendBinary(*bytes);
}

void WebSocket::Close(bool throwClosed) { Close(0, std::string("close"), throwClosed); }

void WebSocket::Close(std::uint16_t code, const std::optional<std::string>& message, bool throwClosed) {
  if (!socket_) return;
  const SocketPtr closing = socket_;
  closing->CloseAsync();
  // A throwing callback leaves the socket current (closing); its own close
  // event is then delivered later as a second notification.
  if (throwClosed && !onClosed.empty()) onClosed.Invoke(code, message);
  // A socket that a callback connected meanwhile is cleared too, but not
  // closed: it runs on under the library, its events dropped, until it ends
  // or the network shuts down.
  socket_ = nullptr;
}

void WebSocket::Dispose() {
  onOpen.Clear();
  onMessage.Clear();
  onBinary.Clear();
  onClosed.Clear();
  onError.Clear();
  Close(true);
}

bool WebSocket::IsValid(const SocketPtr& sender) const { return socket_ && socket_ == sender; }

void WebSocket::OnOpen(const SocketPtr& sender) {
  if (IsValid(sender)) onOpen.Invoke();
}

void WebSocket::OnMessage(const SocketPtr& sender, std::string data) {
  if (IsValid(sender)) onMessage.Invoke(std::move(data));
}

void WebSocket::OnBinary(const SocketPtr& sender, ByteArray data) {
  if (IsValid(sender)) onBinary.Invoke(std::move(data));
}

void WebSocket::OnClosed(const SocketPtr& sender, std::uint16_t code, const std::optional<std::string>& message) {
  if (IsValid(sender)) onClosed.Invoke(code, message);
}

void WebSocket::OnError(const SocketPtr& sender, const std::string& reason) {
  if (IsValid(sender)) onError.Invoke(reason);
}
