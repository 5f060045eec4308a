#include "platform/websocket/client_socket.h"

#include "platform/websocket/session.h"

namespace websocket {

std::shared_ptr<ClientSocket> ClientSocket::Create(std::string_view url, ClientOptions options) {
  Url parsed = ParseUrl(url);
  if (parsed.secure) return std::make_shared<detail::Session<detail::TlsStream>>(std::move(parsed), std::move(options));
  return std::make_shared<detail::Session<detail::PlainStream>>(std::move(parsed), std::move(options));
}

}  // namespace websocket
