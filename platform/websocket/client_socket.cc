/*
 * Builds the session type that matches the URL's scheme and registers it with the I/O runtime,
 * which Shutdown uses to find open sockets.
 */
#include "platform/websocket/client_socket.h"

#include "platform/websocket/io_runtime.h"
#include "platform/websocket/session.h"

namespace websocket {

std::shared_ptr<ClientSocket> ClientSocket::Create(std::string_view url, ClientOptions options) {
  Url parsed = ParseUrl(url);
  std::shared_ptr<ClientSocket> socket;
  if (parsed.secure) {
    socket = std::make_shared<detail::Session<detail::TlsStream>>(std::move(parsed), std::move(options));
  } else {
    socket = std::make_shared<detail::Session<detail::PlainStream>>(std::move(parsed), std::move(options));
  }
  // The runtime keeps only a weak reference, so tracking does not extend the socket's life.
  IoRuntime::Get().Track(socket);
  return socket;
}

void ClientSocket::ReportFinished() { IoRuntime::Get().Finished(); }

}  // namespace websocket
