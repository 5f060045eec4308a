/*
 * Performs one GET as a chain of asynchronous steps on a strand: Begin, OnResolve unless the host
 * is a numeric address, OnConnect, a TLS handshake for a secure URL, Send, OnWrite and OnRead. A
 * step leads to the next or to Fail, and both Fail and success go through Done, which hands over
 * the result. A deadline timer runs beside the chain: it sets timed_out_ and closes the socket,
 * and the step that completes next reports the timeout.
 */
#include "platform/content/http_fetch.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/asio/basic_waitable_timer.hpp>
#include <boost/asio/ip/basic_resolver.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "platform/content/errors.h"
#include "platform/websocket/io_runtime.h"
#include "platform/websocket/tls_context.h"

namespace content {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// One GET; holds itself alive through its handlers. Its handlers run on a
// strand of the I/O context, and the socket, resolver and deadline use that
// strand as their concrete executor (no type-erased executor copies per
// operation). One timer bounds the whole request.
class Request : public std::enable_shared_from_this<Request> {
 public:
  using Strand = asio::strand<asio::io_context::executor_type>;
  using Socket = asio::basic_stream_socket<tcp, Strand>;
  using Resolver = asio::ip::basic_resolver<tcp, Strand>;
  using Timer = asio::basic_waitable_timer<std::chrono::steady_clock, asio::wait_traits<std::chrono::steady_clock>, Strand>;

  Request(HttpUrl url, FetchOptions options, std::size_t max_bytes, std::function<void(FetchResult)> done)
      : url_(std::move(url)),
        options_(std::move(options)),
        max_bytes_(max_bytes),
        done_(std::move(done)),
        strand_(asio::make_strand(websocket::IoRuntime::Get().Context().get_executor())),
        deadline_(strand_) {}

  // Separate from the constructor because shared_from_this needs a shared_ptr that already owns
  // the object. The dispatch moves the work onto the strand, where the later handlers touch the
  // members too.
  void Start() {
    asio::dispatch(strand_, [self = shared_from_this()] { self->Begin(); });
  }

 private:
  void Begin() {
    try {
      if (url_.secure) {
        tls_.emplace(Socket(strand_), *websocket::TlsClientContext(options_.test_trust_anchor_pem));
        // Must be set before the handshake, which checks the certificate against it. The name is
        // the URL's, even when test_connect_to sends the connection elsewhere.
        if (!websocket::SetPeerName(tls_->native_handle(), url_.host)) {
          return Fail("TLS set-up refused the host name " + url_.host);
        }
      } else {
        plain_.emplace(strand_);
      }
    } catch (const std::exception& e) {
      return Fail(std::string("TLS set-up: ") + e.what());
    }
    // Armed only after a socket has been created, because the timer's handler calls Lowest().
    deadline_.expires_after(options_.timeout);
    deadline_.async_wait([self = shared_from_this()](error_code ec) {
      // Done cancels the timer, which normally shows as an error code. An expiry already queued at
      // that moment arrives without an error, and finished_ catches it.
      if (ec || self->finished_) return;
      self->timed_out_ = true;
      error_code ignored;
      self->Lowest().close(ignored);  // the pending operation ends with an error
    });
    std::string host = url_.host;
    std::string port = url_.port;
    // Splits at the last colon, so an IPv6 address keeps its own: "::1:8443" gives the host "::1"
    // and the port "8443".
    if (const auto colon = options_.test_connect_to.rfind(':'); colon != std::string::npos) {
      host = options_.test_connect_to.substr(0, colon);
      port = options_.test_connect_to.substr(colon + 1);
    }
    // An address needs no resolver (and its thread).
    error_code not_address;
    const auto address = asio::ip::make_address(host, not_address);
    if (!not_address) {
      const tcp::endpoint peer(address, static_cast<unsigned short>(std::stoi(port)));
      Lowest().async_connect(peer, [self = shared_from_this()](error_code ec) { self->OnConnect(ec); });
      return;
    }
    resolver_.emplace(strand_);
    resolver_->async_resolve(host, port, [self = shared_from_this()](error_code ec, tcp::resolver::results_type results) {
      self->OnResolve(ec, std::move(results));
    });
  }

  // The TCP socket under either kind of connection. One of tls_ and plain_ must be set, as it is
  // once Begin has passed its set-up.
  Socket& Lowest() { return tls_ ? tls_->next_layer() : *plain_; }

  void OnResolve(error_code ec, const tcp::resolver::results_type& results) {
    // Tested before `ec`, since closing the socket makes a pending step end with a cancellation
    // error that would hide the real reason. Here it also stops a lookup that succeeded after the
    // deadline from connecting, which would open the socket again.
    if (timed_out_) return Fail("timed out");
    if (ec) return Fail("cannot resolve " + url_.host + ": " + ec.message());
    asio::async_connect(Lowest(), results, [self = shared_from_this()](error_code ec, const tcp::endpoint&) {
      self->OnConnect(ec);
    });
  }

  void OnConnect(error_code ec) {
    if (timed_out_) return Fail("timed out");
    if (ec) return Fail("cannot connect to " + url_.host + ":" + url_.port + ": " + ec.message());
    if (!tls_) return Send();
    tls_->async_handshake(asio::ssl::stream_base::client, [self = shared_from_this()](error_code ec) {
      if (self->timed_out_) return self->Fail("timed out");
      if (ec) return self->Fail("TLS handshake: " + ec.message() + websocket::VerifyReason(self->tls_->native_handle()));
      self->Send();
    });
  }

  void Send() {
    request_.version(11);
    request_.method(http::verb::get);
    request_.target(url_.target);
    request_.set(http::field::host, url_.HostHeader());
    // The connection serves this one request and is closed in Done, so the server is told not to
    // keep it open.
    request_.set(http::field::connection, "close");
    // Set before reading starts. Beast limits a response body to 8 MB by default, so larger bodies
    // would fail without this even when the caller allows them.
    parser_.body_limit(max_bytes_);
    auto on_write = [self = shared_from_this()](error_code ec, std::size_t) { self->OnWrite(ec); };
    if (tls_) http::async_write(*tls_, request_, on_write);
    else http::async_write(*plain_, request_, on_write);
  }

  void OnWrite(error_code ec) {
    if (timed_out_) return Fail("timed out");
    if (ec) return Fail("sending the request: " + ec.message());
    auto on_read = [self = shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); };
    if (tls_) http::async_read(*tls_, buffer_, parser_, on_read);
    else http::async_read(*plain_, buffer_, parser_, on_read);
  }

  void OnRead(error_code ec) {
    if (timed_out_) return Fail("timed out");
    if (ec == http::error::body_limit) return Fail("the response is longer than " + std::to_string(max_bytes_) + " bytes");
    // How a cut connection shows depends on its moment: end_of_stream before any of the response,
    // partial_message in the middle, stream_truncated when TLS ends without its closing message.
    // They all get one wording.
    if (ec == http::error::partial_message || ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::ssl::error::stream_truncated) {
      return Fail("the connection was cut before the whole response arrived");
    }
    if (ec) return Fail("reading the response: " + ec.message());
    auto& response = parser_.get();
    // Only 200 counts as success. Redirects are not followed, so a 301 fails here, as does a 204
    // or 206.
    if (response.result() != http::status::ok) {
      return Fail("HTTP " + std::to_string(response.result_int()) + " " + std::string(response.reason()));
    }
    FetchResult result;
    result.body = std::move(response.body());
    Done(std::move(result));
  }

  void Fail(std::string reason) {
    FetchResult result;
    result.error = "GET " + url_.text + " failed: " + reason;
    Done(std::move(result));
  }

  void Done(FetchResult result) {
    // Set before the cancel, for the timer handler that may already be queued.
    finished_ = true;
    deadline_.cancel();
    // TLS set-up can fail before tls_ exists, and then there is no socket to close. Otherwise the
    // TCP socket is closed directly, without a TLS shutdown exchange, as the result is already
    // settled.
    if (plain_ || tls_) {
      error_code ignored;
      Lowest().close(ignored);
    }
    // Emptied before the call, so a second Done would find nothing to run, and what the callback
    // captured is released when this function returns instead of with the last handler.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(result));
  }

  HttpUrl url_;
  FetchOptions options_;
  std::size_t max_bytes_;
  std::function<void(FetchResult)> done_;
  Strand strand_;
  Timer deadline_;
  bool timed_out_ = false;
  bool finished_ = false;
  std::optional<Resolver> resolver_;
  std::optional<Socket> plain_;
  std::optional<beast::ssl_stream<Socket>> tls_;
  // The buffer, request and parser are members because Beast requires them to outlive the
  // asynchronous calls that use them.
  beast::flat_buffer buffer_;
  http::request<http::empty_body> request_;
  http::response_parser<http::string_body> parser_;
};

}  // namespace

// Looks at the scheme only; whether the rest is a valid URL is decided in ParseHttpUrl.
bool IsHttpUrl(std::string_view text) { return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://"); }

HttpUrl ParseHttpUrl(std::string_view text) {
  HttpUrl url;
  try {
    // Assigns just the Url part of the result; `text` is filled in below and later names the
    // request in failure messages.
    static_cast<websocket::Url&>(url) = websocket::ParseUrl(text, websocket::kHttpUrl);
  } catch (const websocket::UrlError& e) {
    throw ContentError(e.what());
  }
  url.text = std::string(text);
  return url;
}

void Fetch(const HttpUrl& url, const FetchOptions& options, std::size_t max_bytes,
           std::function<void(FetchResult)> done) {
  if (!options.test_start_failure.empty()) throw ContentError(options.test_start_failure);
  // When Start returns, this shared_ptr goes away and the queued handlers' copies keep the request
  // alive. If Fetch throws before this point, `done` is not called.
  std::make_shared<Request>(url, options, max_bytes, std::move(done))->Start();
}

}  // namespace content
