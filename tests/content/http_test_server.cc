#include "tests/content/http_test_server.h"

#include <sys/socket.h>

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

HttpTestServer::HttpTestServer(Options options) : options_(std::move(options)), acceptor_(context_) {
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(tcp::acceptor::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(512);
  port_ = acceptor_.local_endpoint().port();
  acceptor_thread_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // shutdown() wakes the blocked accept and reads; the connection threads
    // remove their fd before closing it, so none here is a reused one.
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    for (int fd : live_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  acceptor_thread_.join();
  for (auto& worker : workers_) worker.thread.join();
}

std::string HttpTestServer::Url(std::string_view path) const {
  return (options_.tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + std::string(path);
}

void HttpTestServer::Serve(const std::string& path, std::string body, Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  entries_[path] = Entry{std::move(body), behaviour, false};
}

void HttpTestServer::SetBehaviour(const std::string& path, Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  entries_[path].behaviour = behaviour;
}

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

void HttpTestServer::ResetCounts() {
  std::lock_guard lock(mutex_);
  counts_.clear();
  arrivals_.clear();
  max_in_flight_ = in_flight_;
}

bool HttpTestServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return arrivals_.size() >= n; });
}

void HttpTestServer::AcceptLoop() {
  for (;;) {
    boost::system::error_code ec;
    tcp::socket socket = acceptor_.accept(ec);
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (ec) continue;
    socket.set_option(tcp::no_delay(true), ec);
    live_fds_.insert(socket.native_handle());
    std::erase_if(workers_, [](Worker& w) {
      if (!w.done->load()) return false;
      w.thread.join();
      return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back(Worker{std::thread([this, done, s = std::move(socket)]() mutable {
                                ServeConnection(std::move(s));
                                done->store(true);
                              }),
                              done});
  }
}

void HttpTestServer::ServeConnection(tcp::socket socket) {
  const int fd = socket.native_handle();
  // Declared after the stream that owns the fd: the fd leaves the live set
  // before it is closed.
  struct Unregister {
    HttpTestServer& server;
    int fd;
    ~Unregister() {
      std::lock_guard lock(server.mutex_);
      server.live_fds_.erase(fd);
    }
  };
  try {
    if (options_.tls) {
      asio::ssl::context tls(asio::ssl::context::tls_server);
      tls.use_certificate_chain(asio::buffer(options_.tls->cert_pem));
      tls.use_private_key(asio::buffer(options_.tls->key_pem), asio::ssl::context::pem);
      beast::ssl_stream<tcp::socket> stream(std::move(socket), tls);
      Unregister unregister{*this, fd};
      boost::system::error_code ec;
      stream.handshake(asio::ssl::stream_base::server, ec);
      if (!ec) Answer(stream);
    } else {
      tcp::socket stream(std::move(socket));
      Unregister unregister{*this, fd};
      Answer(stream);
    }
  } catch (const std::exception&) {
    // A connection that fails in the middle just ends.
  }
}

template <class Stream>
void HttpTestServer::Answer(Stream& stream) {
  beast::flat_buffer buffer;
  http::request<http::empty_body> request;
  boost::system::error_code ec;
  http::read(stream, buffer, request, ec);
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
    std::lock_guard lock(mutex_);
    --in_flight_;
  }
  beast::get_lowest_layer(stream).shutdown(tcp::socket::shutdown_send, ec);
}

}  // namespace content_test
