/*
 * Socket callbacks parse incoming text to JSON and put it in a mutex-guarded queue, from which a
 * test takes the first message its predicate accepts. Opening and closing are queued as small
 * marker objects, so waiting for them works like waiting for a reply. Replies are matched by
 * command id and events by method name, both through the same polling wait. A caller that runs the
 * environment on its own thread must pass its tick as the idle step, or nothing drives the
 * environment during the wait.
 */
#pragma once
// A small DevTools protocol client for the debugger's tests: discovery over
// HTTP, then commands and events over the host's own WebSocket client.

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/websocket/client_socket.h"

namespace script_test {

// GET http://127.0.0.1:<port><target>; returns status and body.
inline std::pair<int, std::string> HttpGet(std::uint16_t port, const std::string& target,
                                           const std::string& host = "127.0.0.1") {
  namespace beast = boost::beast;
  namespace http = beast::http;
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(5));
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  http::request<http::empty_body> req(http::verb::get, target, 11);
  // The Host header is set apart from the address, which is always loopback, so a test can pose as
  // a page under another name.
  req.set(http::field::host, host + ":" + std::to_string(port));
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(stream, buffer, res);
  return {static_cast<int>(res.result_int()), res.body()};
}

class DevToolsClient {
 public:
  using Clock = std::chrono::steady_clock;

  explicit DevToolsClient(const std::string& url) : state_(std::make_shared<State>()) {
    socket_ = websocket::ClientSocket::Create(url);
    websocket::Hooks hooks;
    // The hooks hold the queue and not `this`, so a callback that comes after the client is
    // destroyed still has a live object to write to.
    auto state = state_;
    hooks.on_open = [state] { state->Push({{"open", true}}); };
    hooks.on_message = [state](websocket::MessageKind, std::string text) {
      // With exceptions turned off, malformed text becomes a discarded value instead of throwing
      // inside the socket's callback.
      state->Push(nlohmann::json::parse(text, nullptr, false));
    };
    hooks.on_close = [state](std::uint16_t, std::string) { state->Push({{"closed", true}}); };
    // Set before connecting, so that the open event cannot be missed.
    socket_->SetHooks(std::move(hooks));
    socket_->ConnectAsync();
    // Messages sent before the handshake completes are refused.
    opened_ = WaitFor([](const nlohmann::json& m) { return m.contains("open"); }, {}, std::chrono::seconds(5))
                  .has_value();
  }
  // False when no open marker came within 5 seconds; the constructor does not throw for that.
  [[nodiscard]] bool opened() const { return opened_; }
  ~DevToolsClient() { Close(); }

  // May be called twice, as when a test closes the client and the destructor follows. Send must
  // not be called afterwards, because the socket pointer is empty.
  void Close() {
    if (socket_) socket_->CloseAsync();
    socket_.reset();
  }

  // Sends a command; returns its id.
  int Send(const std::string& method, nlohmann::json params = nlohmann::json::object()) {
    const int id = nextId_++;
    socket_->SendText(nlohmann::json{{"id", id}, {"method", method}, {"params", std::move(params)}}.dump());
    return id;
  }

  // The first message (in arrival order, consumed with those before it that
  // `match` rejects being kept) that `match` accepts, waiting up to `limit`
  // while `idle` runs between polls (the environment's Tick).
  std::optional<nlohmann::json> WaitFor(const std::function<bool(const nlohmann::json&)>& match,
                                        const std::function<void()>& idle = {},
                                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      // The queue is searched before idling, so a message already there is returned without
      // another tick. The limit is checked only between rounds, so a slow idle step can overrun
      // it.
      if (auto found = state_->Take(match)) return found;
      if (idle) idle();
      // The short wait keeps idle running when nothing arrives, and a message queued just before
      // it costs at most 5 ms of delay.
      state_->Wait(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  std::optional<nlohmann::json> Response(int id, const std::function<void()>& idle = {}) {
    // Events carry no id, so they are passed over and stay queued for a later Event call.
    return WaitFor([id](const nlohmann::json& m) { return m.contains("id") && m["id"] == id; }, idle);
  }
  std::optional<nlohmann::json> Event(const std::string& method, const std::function<void()>& idle = {}) {
    return WaitFor([&](const nlohmann::json& m) { return m.value("method", "") == method; }, idle);
  }
  // Sends and waits for the answer.
  std::optional<nlohmann::json> Call(const std::string& method, nlohmann::json params = nlohmann::json::object(),
                                     const std::function<void()>& idle = {}) {
    return Response(Send(method, std::move(params)), idle);
  }

 private:
  struct State {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<nlohmann::json> messages;
    void Push(nlohmann::json m) {
      {
        std::lock_guard lock(mu);
        messages.push_back(std::move(m));
      }
      cv.notify_all();
    }
    // Removes only the accepted message; the others keep their order. The predicate runs under the
    // lock, so it must not call back into the queue.
    std::optional<nlohmann::json> Take(const std::function<bool(const nlohmann::json&)>& match) {
      std::lock_guard lock(mu);
      for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (!match(*it)) continue;
        nlohmann::json m = std::move(*it);
        messages.erase(it);
        return m;
      }
      return std::nullopt;
    }
    void Wait(std::chrono::milliseconds d) {
      std::unique_lock lock(mu);
      // There is no condition to check, since the caller searches the queue again after any
      // wakeup, spurious ones included.
      cv.wait_for(lock, d);
    }
  };

  std::shared_ptr<State> state_;
  std::shared_ptr<websocket::ClientSocket> socket_;
  int nextId_ = 1;
  bool opened_ = false;
};

}  // namespace script_test
