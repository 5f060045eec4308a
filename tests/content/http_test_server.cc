/*
 * Runs each accepted connection through ServeConnection, which adds TLS when configured, and then
 * Answer, which reads one request, records it and replies by the entry for its path. One mutex
 * guards the entries, the counters and the stop flag, and one condition variable wakes both held
 * requests and WaitForRequests. Delays and socket writes happen outside the lock, so a slow reply
 * does not block other requests or the test's own calls.
 */
#include "tests/content/http_test_server.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace content_test {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Stopping must wake held requests, or their threads would stay in Answer's wait. The listener is
// the last member, so the state its callbacks use is built before it.
HttpTestServer::HttpTestServer(Options options)
    : options_(std::move(options)),
      listener_({.backlog = 512, .on_stop = [this] { WakeForStop(); }},
                [this](tcp::socket socket) { ServeConnection(std::move(socket)); }) {}

HttpTestServer::~HttpTestServer() = default;

void HttpTestServer::WakeForStop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a waiter cannot miss it between checking its condition and going to
    // sleep.
    stopping_ = true;
  }
  changed_.notify_all();
}

std::string HttpTestServer::Url(std::string_view path) const {
  return (options_.tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(Port()) + std::string(path);
}

// Replaces the whole entry and clears an earlier Release, so a held path served anew holds again.
void HttpTestServer::Serve(const std::string& path, std::string body, Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  entries_[path] = Entry{std::move(body), behaviour, false};
}

// Keeps the body and the released flag. For an unknown path it creates an entry with an empty
// body, which is then answered instead of giving 404.
void HttpTestServer::SetBehaviour(const std::string& path, Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  entries_[path].behaviour = behaviour;
}

// The release lasts until Serve replaces the entry.
void HttpTestServer::Release(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    entries_[path].released = true;
  }
  changed_.notify_all();
}

std::size_t HttpTestServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

std::size_t HttpTestServer::Requests() const {
  std::lock_guard lock(mutex_);
  return arrivals_.size();
}

std::vector<std::string> HttpTestServer::Arrivals() const {
  std::lock_guard lock(mutex_);
  return arrivals_;
}

int HttpTestServer::MaxInFlight() const {
  std::lock_guard lock(mutex_);
  return max_in_flight_;
}

// The maximum restarts from the requests still being answered, not from zero: with two in flight
// it becomes 2.
void HttpTestServer::ResetCounts() {
  std::lock_guard lock(mutex_);
  counts_.clear();
  arrivals_.clear();
  max_in_flight_ = in_flight_;
}

// Counts arrivals since the last ResetCounts. An arrival is recorded before its reply, so held
// requests count too.
bool HttpTestServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return arrivals_.size() >= n; });
}

void HttpTestServer::ServeConnection(tcp::socket socket) {
  if (options_.tls) {
    asio::ssl::context tls = net_test::ServerTlsContext(*options_.tls);
    beast::ssl_stream<tcp::socket> stream(std::move(socket), tls);
    boost::system::error_code ec;
    // A connection whose handshake fails is never counted as a request.
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (!ec) Answer(stream);
  } else {
    Answer(socket);
  }
}

template <class Stream>
void HttpTestServer::Answer(Stream& stream) {
  beast::flat_buffer buffer;
  http::request<http::empty_body> request;
  boost::system::error_code ec;
  http::read(stream, buffer, request, ec);
  // Returns before the in-flight count goes up, so each increment below keeps its matching
  // decrement.
  if (ec) return;
  const std::string path(request.target());
  std::string body;
  Behaviour behaviour;
  bool found = false;
  {
    std::unique_lock lock(mutex_);
    ++counts_[path];
    arrivals_.push_back(path);
    max_in_flight_ = std::max(max_in_flight_, ++in_flight_);
    changed_.notify_all();
    if (const auto it = entries_.find(path); it != entries_.end()) {
      found = true;
      behaviour = it->second.behaviour;
      // The wait gives up the mutex, so Serve may replace the entry meanwhile. The entry is
      // therefore looked up again for the flag and the body, while the behaviour stays as copied
      // on arrival.
      if (behaviour.hold) changed_.wait(lock, [&] { return stopping_ || entries_[path].released; });
      body = entries_[path].body;
    }
  }
  if (behaviour.delay.count() > 0) std::this_thread::sleep_for(behaviour.delay);
  const int status = found ? behaviour.status : 404;
  http::response<http::string_body> response{static_cast<http::status>(status), 11};
  response.set(http::field::server, "content-test");
  response.set(http::field::connection, "close");
  response.keep_alive(false);
  if (status == 200) {
    response.body() = body;
    response.prepare_payload();
    // With a 4096-byte body and a limit of 10, the length header says 4096 and 10 bytes follow. A
    // limit at or above the body size sends everything.
    if (behaviour.truncate_at && *behaviour.truncate_at < body.size()) {
      // The header promises the whole body; the connection ends early.
      http::response_serializer<http::string_body> serializer(response);
      http::write_header(stream, serializer, ec);
      if (!ec) asio::write(stream, asio::buffer(body.data(), *behaviour.truncate_at), ec);
    } else {
      http::write(stream, response, ec);
    }
  } else {
    response.body() = "not served";
    response.prepare_payload();
    http::write(stream, response, ec);
  }
  {
    // Lowered only after the reply is written, so time spent held or delayed counts as in flight.
    std::lock_guard lock(mutex_);
    --in_flight_;
  }
  beast::get_lowest_layer(stream).shutdown(tcp::socket::shutdown_send, ec);
}

}  // namespace content_test
