#include "platform/websocket/tls_context.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address.hpp>

#include <atomic>
#include <string>

namespace websocket {

namespace {

namespace ssl = boost::asio::ssl;

std::atomic<int> contexts_made{0};

std::shared_ptr<ssl::context> MakeContext(const std::string& extra_anchor_pem) {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  context->set_default_verify_paths();
  if (!extra_anchor_pem.empty()) context->add_certificate_authority(boost::asio::buffer(extra_anchor_pem));
  context->set_verify_mode(ssl::verify_peer);
  contexts_made.fetch_add(1, std::memory_order_relaxed);
  return context;
}

}  // namespace

std::shared_ptr<ssl::context> TlsClientContext(const std::string& test_trust_anchor_pem) {
  if (!test_trust_anchor_pem.empty()) return MakeContext(test_trust_anchor_pem);
  // Set up once, then only read: OpenSSL lets any number of connections
  // share it. A failed setup is tried again by the next connection.
  static const std::shared_ptr<ssl::context> shared = MakeContext({});
  return shared;
}

bool SetPeerName(SSL* ssl, const std::string& host) {
  boost::system::error_code ec;
  boost::asio::ip::make_address(host, ec);
  const bool literal_address = !ec;
  if (literal_address) {
    // Addresses are matched against the certificate's IP entries and are
    // never sent as SNI.
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
  }
  SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

std::string VerifyReason(const SSL* ssl) {
  const long result = SSL_get_verify_result(ssl);
  if (result == X509_V_OK) return {};
  return std::string(" (") + X509_verify_cert_error_string(result) + ")";
}

namespace detail {

int ClientTlsContextsMade() { return contexts_made.load(std::memory_order_relaxed); }

}  // namespace detail

}  // namespace websocket
