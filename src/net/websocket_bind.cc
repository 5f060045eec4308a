// WebSocket as scripts see it. WebSocket.WebSocketProxies stays hidden.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/net/websocket.h"

namespace {

using Text = std::optional<std::string>;

const script::Registration kWebSocket([] {
  // Its events are delivered on the main thread, and its first connection
  // makes the engine object that pumps them: a main-thread class.
  engine_bindings::MainThreadClass<WebSocket>("WebSocket")
      .Constructor(script::New<WebSocket>())
      .Property("State", &WebSocket::State)
      .Property("IsOpen", &WebSocket::IsOpen)
      .Property("url", [](const WebSocket& ws) { return ws.url(); })
      .Event("onOpen", &WebSocket::onOpen)
      .Event("onMessage", &WebSocket::onMessage)
      .Event("onBinary", &WebSocket::onBinary)
      .Event("onClosed", &WebSocket::onClosed)
      .Event("onError", &WebSocket::onError)
      .Method("Connect", script::WithDefaults([](WebSocket& ws, const Text& url, bool ping) { ws.Connect(url, ping); },
                                              false))
      .Method("Send", [](WebSocket& ws, const Text& text) { ws.Send(text); },
              [](WebSocket& ws, const WebSocket::ByteArray& bytes) { ws.Send(bytes); })
      .Method("Close", script::WithDefaults([](WebSocket& ws, bool throwClosed) { ws.Close(throwClosed); }, true),
              script::WithDefaults([](WebSocket& ws, std::uint16_t code, const Text& message,
                                      bool throwClosed) { ws.Close(code, message, throwClosed); },
                                   true))
      .Method("Dispose", &WebSocket::Dispose);
});

}  // namespace
