#pragma once
// A small WebSocket server on the loopback interface for the network tests.
// Each connection runs on its own thread. Text commands from the client make
// it act; anything else is echoed back with its kind:
//   "burst N [SIZE]"     N text messages "m0" .. "m<N-1>", each padded with
//                        'x' to SIZE bytes when SIZE is given
//   "binary N"           one binary message of N bytes 0, 1, 2, ...
//   "close CODE REASON"  a close with that code and reason
//   "vanish"             the first fragment of a message, then the TCP
//                        connection is dropped
//   "mute"               stops reading: a close is never answered
// Waits are bounded in real time: they wait for I/O, never for engine time.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "tests/net/loopback_listener.h"
#include "tests/net/test_certs.h"

namespace net_test {

using namespace std::chrono_literals;

struct ReceivedMessage {
  bool text = true;
  std::string payload;
};

struct ReceivedClose {
  bool has_code = false;  // false for an empty close frame
  std::uint16_t code = 0;
  std::string reason;
};

class TestServer {
 public:
  enum class Mode {
    kWebSocket,
    kSilent,  // accepts TCP connections and never answers
  };
  struct Options {
    Mode mode = Mode::kWebSocket;
    std::optional<KeyPair> tls;      // set: wss with this certificate
    std::string address = "127.0.0.1";
    bool record = true;              // false: keep no copy of received messages
    bool hold_handshakes = false;    // true: answer no handshake before ReleaseHandshakes
  };

  explicit TestServer(Options options);
  TestServer() : TestServer(Options{}) {}
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  [[nodiscard]] std::uint16_t Port() const { return listener_.Port(); }
  // ws:// or wss:// URL of this server; `host` defaults to its address.
  [[nodiscard]] std::string Url(std::string_view path = "/", std::string_view host = {}) const;

  [[nodiscard]] bool WaitForConnections(std::size_t n, std::chrono::milliseconds timeout = 5s);
  [[nodiscard]] bool WaitForMessages(std::size_t n, std::chrono::milliseconds timeout = 5s);
  [[nodiscard]] bool WaitForCloses(std::size_t n, std::chrono::milliseconds timeout = 5s);
  // Waits until every connection has ended.
  [[nodiscard]] bool WaitForIdle(std::chrono::milliseconds timeout = 5s);
  // Lets the held handshakes, and all later ones, be answered.
  void ReleaseHandshakes();

  [[nodiscard]] std::vector<ReceivedMessage> Messages() const;
  [[nodiscard]] std::vector<ReceivedClose> Closes() const;
  [[nodiscard]] std::size_t Connections() const;
  // The SNI names TLS clients sent ("" for none), in connection order.
  [[nodiscard]] std::vector<std::string> ServerNames() const;

 private:
  void Serve(boost::asio::ip::tcp::socket socket);
  template <class Stream>
  void Converse(Stream& ws);
  void WakeForStop();
  void HoldUntilStopped();
  template <class Pred>
  bool WaitUntil(std::chrono::milliseconds timeout, Pred pred);

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool released_ = false;
  std::vector<ReceivedMessage> messages_;
  std::vector<ReceivedClose> closes_;
  std::vector<std::string> server_names_;
  LoopbackListener listener_;  // last: its threads end before the state above goes
};

}  // namespace net_test
