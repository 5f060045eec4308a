#pragma once
// The accept and shutdown skeleton of the loopback test servers: it listens
// on a local address, serves each connection on a thread of its own, and
// when destroyed wakes every blocked accept and read and joins every thread.
// A server holds one as its last member, so the connection threads end
// before the state they use.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "tests/net/test_certs.h"

namespace net_test {

class LoopbackListener {
 public:
  // Serves one connection, on its own thread. Blocking I/O on the socket is
  // ended when the listener stops; an exception ends just that connection.
  using Handler = std::function<void(boost::asio::ip::tcp::socket)>;

  struct Options {
    std::string address = "127.0.0.1";
    int backlog = boost::asio::socket_base::max_listen_connections;
    // Called first when the listener stops, so that a handler waiting on its
    // server's own state can be woken.
    std::function<void()> on_stop;
  };

  LoopbackListener(Options options, Handler handler);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  [[nodiscard]] std::uint16_t Port() const { return port_; }
  [[nodiscard]] const std::string& Address() const { return options_.address; }

  // Connections accepted so far; an accepted one counts as active from its
  // acceptance until its handler returns.
  [[nodiscard]] std::size_t Accepted() const;
  [[nodiscard]] bool WaitForAccepted(std::size_t n, std::chrono::milliseconds timeout);
  [[nodiscard]] bool WaitForIdle(std::chrono::milliseconds timeout);

 private:
  void AcceptLoop();
  void Run(std::uint64_t id, boost::asio::ip::tcp::socket socket, int shutdown_fd);

  Options options_;
  Handler handler_;
  boost::asio::io_context context_;  // only for the sockets' executor; never run
  boost::asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::size_t accepted_ = 0;
  // A descriptor of each live connection's own, for shutting it down: the
  // handler may close its socket whenever it likes without this one being
  // reused meanwhile.
  std::map<std::uint64_t, int> shutdown_fds_;
  std::map<std::uint64_t, std::thread> workers_;
  std::vector<std::uint64_t> finished_;  // joined at the next accept
  std::thread acceptor_thread_;
};

// A TLS server context presenting `pair`.
[[nodiscard]] boost::asio::ssl::context ServerTlsContext(const KeyPair& pair);

}  // namespace net_test
