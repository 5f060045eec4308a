#pragma once
// TLS for every client that connects out (wss, https): the system trust
// store, peer verification, SNI and host-name verification. None of it can
// be switched off.

#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>
#include <string_view>


typedef struct ssl_st SSL;

namespace websocket {

// The client context: one for the whole process, made on first use, which
// trusts the system store and verifies the peer; a connection given a test
// anchor (a PEM certificate) gets a context of its own that trusts it too.
// Loading the system store takes tens of milliseconds, so the first call
// belongs on an I/O thread. Throws when the context cannot be set up.
[[nodiscard]] std::shared_ptr<boost::asio::ssl::context> TlsClientContext(const std::string& test_trust_anchor_pem = {});

// Sets SNI (for host names) and the name or address the peer's certificate
// must match. False when OpenSSL refuses either.
[[nodiscard]] bool SetPeerName(SSL* ssl, const std::string& host);

// Why verification refused the peer, as " (reason)" to append to a
// handshake error; empty when it did not.
[[nodiscard]] std::string VerifyReason(const SSL* ssl);

namespace detail {

// How many client contexts have been made in this process.
[[nodiscard]] int ClientTlsContextsMade();

}  // namespace detail

}  // namespace websocket
