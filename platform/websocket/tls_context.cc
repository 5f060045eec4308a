#include "platform/websocket/tls_context.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address.hpp>

namespace websocket::detail {

std::unique_ptr<boost::asio::ssl::context> MakeTlsContext(const ClientOptions& options) {
  namespace ssl = boost::asio::ssl;
  auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  context->set_default_verify_paths();
  if (!options.test_trust_anchor_pem.empty()) {
    context->add_certificate_authority(boost::asio::buffer(options.test_trust_anchor_pem));
  }
  context->set_verify_mode(ssl::verify_peer);
  return context;
}

bool ConfigurePeerCheck(SSL* ssl, const Url& url) {
  boost::system::error_code ec;
  boost::asio::ip::make_address(url.host, ec);
  const bool literal_address = !ec;
  if (literal_address) {
    // Addresses are matched against the certificate's IP entries and are
    // never sent as SNI.
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url.host.c_str()) == 1;
  }
  SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return SSL_set_tlsext_host_name(ssl, url.host.c_str()) == 1 && SSL_set1_host(ssl, url.host.c_str()) == 1;
}

}  // namespace websocket::detail
