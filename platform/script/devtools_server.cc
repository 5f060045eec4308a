#include "platform/script/devtools_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <map>
#include <random>
#include <string_view>
#include <stdexcept>
#include <thread>

#include "platform/script/devtools_protocol.h"

namespace script {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// Limits the body of an HTTP request.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
// A larger WebSocket message fails the read, which ends the session.
constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;
constexpr std::chrono::milliseconds kAcceptRetry{100};

std::string NewTargetId() {
  std::random_device seed;
  std::mt19937_64 gen(seed());
  std::uniform_int_distribution<std::uint64_t> dist;
  char text[40];
  const std::uint64_t a = dist(gen), b = dist(gen);
  // The first number fills the groups of 8, 4 and 4 digits and the second those of 4 and 12. That
  // makes 36 characters and a terminator, which fit the 40 bytes.
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffULL));
  return text;
}

// Only clients that name this machine may talk to the debugger: a web page
// that rebinds its own host name to 127.0.0.1 sends its own name.
bool IsLocalHost(std::string_view host) {
  // An IPv6 address stands in brackets because it contains colons itself: "[::1]:9229" yields
  // "::1".
  if (host.starts_with('[')) {
    const auto end = host.find(']');
    return end != std::string_view::npos && host.substr(1, end - 1) == "::1";
  }
  // Cuts the port off: "localhost:9229" yields "localhost". Without a colon, find gives npos and
  // the whole name is kept. An empty host matches nothing and is refused.
  host = host.substr(0, host.find(':'));
  return host == "localhost" || host == "127.0.0.1";
}

}  // namespace

// The thread and the handlers posted by Send hold a shared pointer to this object. The other
// handlers capture a bare this, which holds because they run inside the io_context that the
// thread's pointer keeps alive.
class DevToolsServer::Impl : public std::enable_shared_from_this<Impl> {
 public:
  Impl(std::string title, Callbacks callbacks)
      : title_(std::move(title)), id_(NewTargetId()), callbacks_(std::move(callbacks)), acceptor_(io_) {}

  void Listen(std::uint16_t port) {
    const tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), port);
    error_code ec;
    acceptor_.open(at.protocol(), ec);
    // Each step runs only if the ones before it succeeded, so ec keeps the first failure for the
    // message below.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(at, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    // Thrown before the thread exists, so there is nothing to join when the object is destroyed.
    if (ec) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message());
    // Read back from the socket, because port 0 lets the system choose one.
    port_ = acceptor_.local_endpoint().port();
    // Must come before the thread starts: run() returns at once when the io_context has no work.
    Accept();
    thread_ = std::thread([self = shared_from_this()] { self->io_.run(); });
  }

  // Returns only after the server's thread has ended, so no callback runs afterwards.
  void Stop() {
    asio::post(io_, [this] {
      // Set first, so that the accept cancelled by the close below does not start another.
      stopping_ = true;
      error_code ignored;
      acceptor_.close(ignored);
      acceptRetry_.cancel();
      // CloseSession leaves the map alone, so the iteration stays valid. Each session is removed
      // later, when its read or write fails and calls Drop.
      for (auto& [id, session] : sessions_) CloseSession(*session);
      // A client that never answers the close frame is not waited for.
      stopTimer_.expires_after(std::chrono::seconds(1));
      stopTimer_.async_wait([this](error_code) { io_.stop(); });
      // With nothing open there is no reason to sit out the second.
      if (sessions_.empty() && pending_ == 0) io_.stop();
    });
    if (thread_.joinable()) thread_.join();
  }

  void Send(int id, std::string message) {
    asio::post(io_, [self = shared_from_this(), id, message = std::move(message)]() mutable {
      auto it = self->sessions_.find(id);
      // A message for a session that has ended or is closing is dropped.
      if (it == self->sessions_.end() || it->second->closing) return;
      it->second->outbox.push_back(std::move(message));
      // A stream allows one write at a time. Only a message that finds the outbox empty starts
      // one; later messages wait for the handler in Write to reach them.
      if (it->second->outbox.size() == 1) self->Write(it->second);
    });
  }

  std::uint16_t port() const { return port_; }
  std::string WebSocketUrl() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/" + id_; }

 private:
  struct Session {
    int id;
    ws::stream<beast::tcp_stream> stream;
    beast::flat_buffer in;
    std::deque<std::string> outbox;
    bool closing = false;
    explicit Session(int sessionId, tcp::socket socket) : id(sessionId), stream(std::move(socket)) {}
  };
  // Holds all that the asynchronous read and write refer to; the shared pointer in their handlers
  // keeps it alive until they finish.
  struct Request {
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
    http::response<http::string_body> response;
    explicit Request(tcp::socket socket) : stream(std::move(socket)) { parser.body_limit(kMaxRequestBytes); }
  };

  void Accept() {
    acceptor_.async_accept([this](error_code ec, tcp::socket socket) {
      if (stopping_) return;
      // These errors concern a single connection, so the next accept can follow without delay.
      if (!ec || ec == asio::error::connection_aborted || ec == asio::error::interrupted) {
        if (!ec) ReadRequest(std::make_shared<Request>(std::move(socket)));
        if (!ec && acceptFailing_) {
          acceptFailing_ = false;
          Warn("script debugger: accepting connections again");
        }
        Accept();
        return;
      }
      // Out of descriptors (or memory): the connection stays queued, so an
      // accept at once fails at once. Try again later, and say so once.
      if (!acceptFailing_) {
        acceptFailing_ = true;
        Warn("script debugger: cannot accept a connection (" + ec.message() + "); retrying every " +
             std::to_string(kAcceptRetry.count()) + " ms");
      }
      acceptRetry_.expires_after(kAcceptRetry);
      acceptRetry_.async_wait([this](error_code waited) {
        // An error here means that the timer was cancelled by Stop.
        if (!waited && !stopping_) Accept();
      });
    });
  }

  void Warn(const std::string& message) {
    if (callbacks_.warning) callbacks_.warning(message);
  }

  void ReadRequest(std::shared_ptr<Request> request) {
    ++pending_;
    // A client that connects and sends nothing is cut off: the read fails, the last reference to
    // the request goes and the socket closes.
    request->stream.expires_after(std::chrono::seconds(30));
    http::async_read(request->stream, request->buffer, request->parser,
                     [this, request](error_code ec, std::size_t) {
                       --pending_;
                       if (ec || stopping_) return;
                       Answer(request);
                     });
  }

  void Answer(const std::shared_ptr<Request>& request) {
    auto& req = request->parser.get();
    const std::string target(req.target());
    const auto host = req[http::field::host];
    // Comes before everything else, so the upgrade and the JSON pages are both refused to other
    // hosts.
    if (!IsLocalHost(std::string_view(host.data(), host.size()))) {
      Respond(request, http::status::forbidden, "text/plain", "Host must be localhost or 127.0.0.1\n");
      return;
    }
    if (ws::is_upgrade(req)) {
      // The path has to carry this run's random id, which clients learn from /json/list.
      if (target != "/" + id_) {
        Respond(request, http::status::not_found, "text/plain", "No such target\n");
        return;
      }
      Upgrade(request);
      return;
    }
    if (req.method() != http::verb::get) {
      Respond(request, http::status::method_not_allowed, "text/plain", "GET only\n");
      return;
    }
    if (target == "/json" || target == "/json/list") {
      const std::string address = "127.0.0.1:" + std::to_string(port_) + "/" + id_;
      nlohmann::json list = nlohmann::json::array();
      list.push_back({{"description", "game-client-host script environment"},
                      {"devtoolsFrontendUrl",
                       "devtools://devtools/bundled/js_app.html?experiments=true&v8only=true&ws=" + address},
                      {"id", id_},
                      {"title", title_},
                      {"type", "node"},
                      {"url", "file://"},
                      {"webSocketDebuggerUrl", "ws://" + address}});
      Respond(request, http::status::ok, "application/json; charset=UTF-8", list.dump(2));
    } else if (target == "/json/version") {
      const nlohmann::json version = {{"Browser", "game-client-host"}, {"Protocol-Version", "1.3"}};
      Respond(request, http::status::ok, "application/json; charset=UTF-8", version.dump(2));
    } else if (target == "/json/protocol") {
      Respond(request, http::status::ok, "application/json; charset=UTF-8", std::string(kDevToolsProtocol));
    } else {
      Respond(request, http::status::not_found, "text/plain", "Not found\n");
    }
  }

  void Respond(const std::shared_ptr<Request>& request, http::status status, const char* type, std::string body) {
    auto& res = request->response;
    res.version(request->parser.get().version());
    res.result(status);
    res.set(http::field::content_type, type);
    // One connection serves one request; the handler below ends the sending side once the response
    // is out.
    res.keep_alive(false);
    res.body() = std::move(body);
    // Sets Content-Length from the body, so it has to follow the assignment of the body.
    res.prepare_payload();
    ++pending_;
    http::async_write(request->stream, res, [this, request](error_code, std::size_t) {
      --pending_;
      error_code ignored;
      request->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    });
  }

  void Upgrade(const std::shared_ptr<Request>& request) {
    // The socket moves into a new stream, so the 30-second limit of the request does not carry
    // over; the suggested WebSocket timeouts take its place.
    auto session = std::make_shared<Session>(nextId_++, request->stream.release_socket());
    session->stream.read_message_max(kMaxMessageBytes);
    session->stream.set_option(ws::stream_base::timeout::suggested(beast::role_type::server));
    ++pending_;
    session->stream.async_accept(request->parser.get(), [this, session](error_code ec) {
      --pending_;
      if (ec || stopping_) return;
      // Registered only once the handshake is done. The connected callback comes before the first
      // Read, so a client's messages cannot precede its arrival.
      sessions_.emplace(session->id, session);
      if (callbacks_.connected) callbacks_.connected(session->id);
      Read(session);
    });
  }

  void Read(const std::shared_ptr<Session>& session) {
    session->stream.async_read(session->in, [this, session](error_code ec, std::size_t) {
      if (ec) {
        Drop(*session);
        return;
      }
      std::string text = beast::buffers_to_string(session->in.data());
      // Empties the buffer, or the next message would be appended to this one.
      session->in.consume(session->in.size());
      if (callbacks_.received && !session->closing) callbacks_.received(session->id, std::move(text));
      // Reading goes on even while the session closes, because it is the final read error that
      // leads to Drop.
      Read(session);
    });
  }

  void Write(const std::shared_ptr<Session>& session) {
    session->stream.text(true);
    // The buffer refers to the front string without copying it. That string therefore stays in the
    // outbox until the write completes; adding to the back of a deque does not move it.
    session->stream.async_write(asio::buffer(session->outbox.front()),
                                [this, session](error_code ec, std::size_t) {
                                  if (ec) {
                                    Drop(*session);
                                    return;
                                  }
                                  session->outbox.pop_front();
                                  if (!session->outbox.empty()) Write(session);
                                });
  }

  void CloseSession(Session& session) {
    if (session.closing) return;
    // Also makes Send and Read discard further messages.
    session.closing = true;
    session.stream.async_close(ws::close_code::going_away, [](error_code) {});
  }

  // A session ends once, whichever side or failure ended it.
  void Drop(Session& session) {
    // A failed read and a failed write may both arrive here; the second finds no entry, so
    // disconnected is reported once.
    const auto it = sessions_.find(session.id);
    if (it == sessions_.end()) return;
    // Keeps the session alive past the erase, since its id is still needed below.
    auto keep = it->second;
    sessions_.erase(it);
    if (callbacks_.disconnected) callbacks_.disconnected(session.id);
    // During Stop the last session to end releases the thread before the one-second timer does.
    if (stopping_ && sessions_.empty() && pending_ == 0) io_.stop();
  }

  std::string title_;
  std::string id_;
  Callbacks callbacks_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  asio::steady_timer stopTimer_{io_};
  asio::steady_timer acceptRetry_{io_};
  std::thread thread_;
  // Written by Listen before the thread starts and left unchanged, so port() and WebSocketUrl()
  // read it without a lock.
  std::uint16_t port_ = 0;
  std::map<int, std::shared_ptr<Session>> sessions_;
  // Counts up and is not reused, so a late Send cannot reach a newer client.
  int nextId_ = 1;
  // Requests being read, responses being written and handshakes under way; none of these is in
  // sessions_, so Stop has to look at both.
  int pending_ = 0;
  bool stopping_ = false;
  bool acceptFailing_ = false;
};

DevToolsServer::DevToolsServer(std::uint16_t port, std::string title, Callbacks callbacks)
    : impl_(std::make_shared<Impl>(std::move(title), std::move(callbacks))) {
  impl_->Listen(port);
}

// Must not run on the server's own thread, for instance from a callback, because Stop joins that
// thread.
DevToolsServer::~DevToolsServer() { impl_->Stop(); }

std::uint16_t DevToolsServer::port() const { return impl_->port(); }

std::string DevToolsServer::WebSocketUrl() const { return impl_->WebSocketUrl(); }

void DevToolsServer::Send(int session, std::string message) { impl_->Send(session, std::move(message)); }

}  // namespace script
