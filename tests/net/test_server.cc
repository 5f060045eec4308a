/*
 * A WebSocket server that records what clients send and obeys commands in their text messages. The
 * listener calls Serve on a thread per connection; Serve stays silent or sets up a TLS or plain
 * stream, and Converse then accepts the handshake and loops over reading, recording and answering.
 * Messages that are not commands are echoed in the same kind. One mutex guards the records and
 * flags, and one condition variable wakes both the tests waiting for records and the connection
 * threads waiting for a release or the stop.
 */
#include "tests/net/test_server.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <sstream>

namespace net_test {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = boost::beast::websocket;
using tcp = asio::ip::tcp;

TestServer::TestServer(Options options)
    : options_(std::move(options)),
      listener_({.address = options_.address, .on_stop = [this] { WakeForStop(); }},
                [this](tcp::socket socket) { Serve(std::move(socket)); }) {}

TestServer::~TestServer() = default;

std::string TestServer::Url(std::string_view path, std::string_view host) const {
  std::string h = host.empty() ? options_.address : std::string(host);
  if (h.find(':') != std::string::npos) h = "[" + h + "]";
  return (options_.tls ? "wss://" : "ws://") + h + ":" + std::to_string(Port()) + std::string(path);
}

void TestServer::Serve(tcp::socket socket) {
  if (options_.mode == Mode::kSilent) {
    HoldUntilStopped();
  } else if (options_.tls) {
    asio::ssl::context tls = ServerTlsContext(*options_.tls);
    ws::stream<beast::ssl_stream<tcp::socket>> stream(std::move(socket), tls);
    boost::system::error_code ec;
    stream.next_layer().handshake(asio::ssl::stream_base::server, ec);
    if (ec) return;
    const char* name = SSL_get_servername(stream.next_layer().native_handle(), TLSEXT_NAMETYPE_host_name);
    {
      std::lock_guard lock(mutex_);
      // The name is null when the client sent no SNI. Storing an empty string keeps one entry per
      // completed TLS handshake.
      server_names_.emplace_back(name ? name : "");
    }
    Converse(stream);
  } else {
    ws::stream<tcp::socket> stream(std::move(socket));
    Converse(stream);
  }
}

template <class Stream>
void TestServer::Converse(Stream& stream) {
  if (options_.hold_handshakes) {
    std::unique_lock lock(mutex_);
    // The stop must end this wait too, or the listener's destructor would wait forever for this
    // thread.
    changed_.wait(lock, [this] { return released_ || stopping_; });
    if (stopping_) return;
  }
  boost::system::error_code ec;
  stream.accept(ec);
  if (ec) return;
  for (;;) {
    // A read appends to its buffer, so each message gets a fresh one.
    beast::flat_buffer buffer;
    stream.read(buffer, ec);
    // Beast has already answered the peer's close frame inside read. A frame without a code gives
    // close_code::none, recorded as has_code false.
    if (ec == ws::error::closed) {
      const ws::close_reason& r = stream.reason();
      std::lock_guard lock(mutex_);
      closes_.push_back(ReceivedClose{r.code != ws::close_code::none, static_cast<std::uint16_t>(r.code),
                                      std::string(r.reason.data(), r.reason.size())});
      changed_.notify_all();
      return;
    }
    if (ec) return;
    const bool text = stream.got_text();
    std::string payload = beast::buffers_to_string(buffer.data());
    // Recording comes before the answer, so a test that sees the message here may not have its
    // reply yet.
    if (options_.record) {
      std::lock_guard lock(mutex_);
      messages_.push_back(ReceivedMessage{text, payload});
      changed_.notify_all();
    }
    std::istringstream command(payload);
    std::string verb;
    command >> verb;
    if (text && verb == "burst") {
      int n = 0;
      std::size_t size = 0;
      command >> n >> size;
      stream.text(true);
      for (int i = 0; i < n && !ec; ++i) {
        std::string message = "m" + std::to_string(i);
        // Padding only lengthens: "burst 3 5" sends "m0xxx", "m1xxx" and "m2xxx", and a label
        // longer than the size is sent uncut.
        if (message.size() < size) message.resize(size, 'x');
        stream.write(asio::buffer(message), ec);
      }
    } else if (text && verb == "binary") {
      std::size_t n = 0;
      command >> n;
      std::string bytes(n, '\0');
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i & 0xff);
      stream.binary(true);
      stream.write(asio::buffer(bytes), ec);
    } else if (text && verb == "close") {
      int code = 0;
      std::string reason;
      command >> code;
      // Skipping the blanks first turns "close 4000 bye" into code 4000 and reason "bye". The
      // reason runs to the end of the line, inner spaces included.
      std::getline(command >> std::ws, reason);
      stream.close(ws::close_reason(static_cast<ws::close_code>(code), reason), ec);
      return;
    } else if (text && verb == "vanish") {
      stream.text(true);
      // The false marks the message as unfinished. The shutdown then goes to the TCP socket
      // beneath the WebSocket and TLS layers, so no close frame is sent.
      stream.write_some(false, asio::buffer(std::string("partial")), ec);
      beast::get_lowest_layer(stream).shutdown(tcp::socket::shutdown_both, ec);
      return;
    } else if (text && verb == "mute") {
      HoldUntilStopped();
      return;
    } else {
      stream.text(text);
      stream.write(asio::buffer(payload), ec);
    }
    if (ec) return;
  }
}

void TestServer::WakeForStop() {
  {
    std::lock_guard lock(mutex_);
    // Changing the flag under the mutex keeps a waiter from missing the wake-up between its check
    // and its sleep.
    stopping_ = true;
  }
  changed_.notify_all();
}

void TestServer::HoldUntilStopped() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_; });
}

template <class Pred>
bool TestServer::WaitUntil(std::chrono::milliseconds timeout, Pred pred) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, pred);
}

bool TestServer::WaitForConnections(std::size_t n, std::chrono::milliseconds timeout) {
  return listener_.WaitForAccepted(n, timeout);
}
bool TestServer::WaitForMessages(std::size_t n, std::chrono::milliseconds timeout) {
  // Only recorded messages count, so with options_.record off a wait for one or more runs into the
  // timeout.
  return WaitUntil(timeout, [&] { return messages_.size() >= n; });
}
bool TestServer::WaitForCloses(std::size_t n, std::chrono::milliseconds timeout) {
  return WaitUntil(timeout, [&] { return closes_.size() >= n; });
}
bool TestServer::WaitForIdle(std::chrono::milliseconds timeout) { return listener_.WaitForIdle(timeout); }

void TestServer::ReleaseHandshakes() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

std::vector<ReceivedMessage> TestServer::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}
std::vector<ReceivedClose> TestServer::Closes() const {
  std::lock_guard lock(mutex_);
  return closes_;
}
std::vector<std::string> TestServer::ServerNames() const {
  std::lock_guard lock(mutex_);
  return server_names_;
}
std::size_t TestServer::Connections() const { return listener_.Accepted(); }

}  // namespace net_test
