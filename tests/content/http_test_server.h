#pragma once
// A small HTTP/1.1 server on the loopback interface for the content tests
// and benchmark: serves bodies by path, and per path can delay, fail with a
// status, cut the body short, or hold requests until released. It counts
// requests and the most that were in flight at once. One thread per
// connection; waits are bounded in real time.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "tests/net/loopback_listener.h"
#include "tests/net/test_certs.h"

namespace content_test {

using namespace std::chrono_literals;

struct Behaviour {
  int status = 200;
  std::chrono::milliseconds delay{0};
  std::optional<std::size_t> truncate_at;  // send this many body bytes, then drop the connection
  bool hold = false;                       // wait for Release(path) before answering

  static Behaviour Status(int status) {
    Behaviour b;
    b.status = status;
    return b;
  }
  static Behaviour TruncatedAt(std::size_t bytes) {
    Behaviour b;
    b.truncate_at = bytes;
    return b;
  }
  static Behaviour Held() {
    Behaviour b;
    b.hold = true;
    return b;
  }
};

class HttpTestServer {
 public:
  struct Options {
    std::optional<net_test::KeyPair> tls;  // set: https with this certificate
  };

  explicit HttpTestServer(Options options);
  HttpTestServer() : HttpTestServer(Options{}) {}
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  [[nodiscard]] std::uint16_t Port() const { return listener_.Port(); }
  // http(s)://127.0.0.1:<port><path>
  [[nodiscard]] std::string Url(std::string_view path) const;

  void Serve(const std::string& path, std::string body, Behaviour behaviour = {});
  void SetBehaviour(const std::string& path, Behaviour behaviour);
  // Lets the held requests of `path` (and later ones) answer.
  void Release(const std::string& path);

  [[nodiscard]] std::size_t Requests(const std::string& path) const;
  [[nodiscard]] std::size_t Requests() const;
  // Paths in the order their requests arrived.
  [[nodiscard]] std::vector<std::string> Arrivals() const;
  [[nodiscard]] int MaxInFlight() const;
  void ResetCounts();
  // Waits until `n` requests have arrived in all.
  [[nodiscard]] bool WaitForRequests(std::size_t n, std::chrono::milliseconds timeout = 5s);

 private:
  struct Entry {
    std::string body;
    Behaviour behaviour;
    bool released = false;
  };
  void ServeConnection(boost::asio::ip::tcp::socket socket);
  template <class Stream>
  void Answer(Stream& stream);
  void WakeForStop();

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::string, Entry> entries_;
  std::map<std::string, std::size_t> counts_;
  std::vector<std::string> arrivals_;
  int in_flight_ = 0;
  int max_in_flight_ = 0;
  net_test::LoopbackListener listener_;  // last: its threads end before the state above goes
};

}  // namespace content_test
