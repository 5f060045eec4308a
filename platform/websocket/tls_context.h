#pragma once
// TLS for wss: the system trust store, peer verification, SNI and host-name
// verification. None of it can be switched off.

#include <boost/asio/ssl/context.hpp>

#include <memory>

#include "platform/websocket/client_options.h"
#include "platform/websocket/url.h"

typedef struct ssl_st SSL;

namespace websocket::detail {

// The client context for a socket with these options: one for the whole
// process, made on first use, which trusts the system store and verifies the
// peer; a socket given a test anchor gets a context of its own that trusts
// it too. Loading the system store takes tens of milliseconds, so the first
// call belongs on an I/O thread. Throws when the context cannot be set up.
[[nodiscard]] std::shared_ptr<boost::asio::ssl::context> ClientTlsContext(const ClientOptions& options);

// How many client contexts have been made in this process.
[[nodiscard]] int ClientTlsContextsMade();

// Sets SNI (for host names) and the name or address the peer's certificate
// must match. False when OpenSSL refuses either.
[[nodiscard]] bool ConfigurePeerCheck(SSL* ssl, const Url& url);

}  // namespace websocket::detail
