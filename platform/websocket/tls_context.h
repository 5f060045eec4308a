#pragma once
// TLS for wss: the system trust store, peer verification, SNI and host-name
// verification. None of it can be switched off.

#include <boost/asio/ssl/context.hpp>

#include <memory>

#include "platform/websocket/client_options.h"
#include "platform/websocket/url.h"

typedef struct ssl_st SSL;

namespace websocket::detail {

// A client context that trusts the system store (plus the test anchor when
// one is given) and verifies the peer.
[[nodiscard]] std::unique_ptr<boost::asio::ssl::context> MakeTlsContext(const ClientOptions& options);

// Sets SNI (for host names) and the name or address the peer's certificate
// must match. False when OpenSSL refuses either.
[[nodiscard]] bool ConfigurePeerCheck(SSL* ssl, const Url& url);

}  // namespace websocket::detail
