/*
 * One thread accepts connections and starts a worker for each, which runs the handler and then
 * puts its id on the finished list. The accept loop joins finished workers at its next turn, and
 * the destructor joins the rest. A single mutex guards the state both sides share. The stop flag
 * and the shutdowns must come under that mutex before the joins, or a connection accepted
 * meanwhile would be missed.
 */
#include "tests/net/loopback_listener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>

#include <exception>

namespace net_test {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

LoopbackListener::LoopbackListener(Options options, Handler handler)
    : options_(std::move(options)), handler_(std::move(handler)), acceptor_(context_) {
  const tcp::endpoint endpoint(asio::ip::make_address(options_.address), 0);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(tcp::acceptor::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(options_.backlog);
  // Port 0 left the choice to the system. The result is read back before the thread starts, so
  // Port() needs no lock.
  port_ = acceptor_.local_endpoint().port();
  acceptor_thread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackListener::~LoopbackListener() {
  if (options_.on_stop) options_.on_stop();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // shutdown() wakes the blocked accept and reads without racing the
    // threads that own the sockets.
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    for (const auto& [id, fd] : shutdown_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  // Once the accept thread has ended, nothing changes workers_, so the loop below can walk it
  // without the mutex that ending workers still need.
  acceptor_thread_.join();
  for (auto& [id, worker] : workers_) worker.join();
}

std::size_t LoopbackListener::Accepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

bool LoopbackListener::WaitForAccepted(std::size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return accepted_ >= n; });
}

bool LoopbackListener::WaitForIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // This also holds before the first connection, so wait for an accepted one first.
  return changed_.wait_for(lock, timeout, [&] { return shutdown_fds_.empty(); });
}

void LoopbackListener::AcceptLoop() {
  for (std::uint64_t id = 0;; ++id) {
    boost::system::error_code ec;
    tcp::socket socket = acceptor_.accept(ec);
    std::lock_guard lock(mutex_);
    // This is tested before ec because the shutdown itself makes accept fail, and continuing would
    // loop.
    if (stopping_) return;
    for (const std::uint64_t done : finished_) {
      // A worker lists its id in its last locked section, so joining it with the mutex held cannot
      // deadlock.
      workers_[done].join();
      workers_.erase(done);
    }
    finished_.clear();
    if (ec) continue;
    socket.set_option(tcp::no_delay(true), ec);
    // Shutting down either descriptor ends the connection for both.
    const int shutdown_fd = ::fcntl(socket.native_handle(), F_DUPFD_CLOEXEC, 0);
    if (shutdown_fd < 0) continue;
    ++accepted_;
    // The new worker cannot remove this entry too early, as Run needs the mutex held here.
    shutdown_fds_.emplace(id, shutdown_fd);
    workers_.emplace(id, std::thread([this, id, shutdown_fd, s = std::move(socket)]() mutable {
                       Run(id, std::move(s), shutdown_fd);
                     }));
    changed_.notify_all();
  }
}

void LoopbackListener::Run(std::uint64_t id, tcp::socket socket, int shutdown_fd) {
  try {
    handler_(std::move(socket));
  } catch (const std::exception&) {
    // A connection that fails in the middle just ends.
  }
  std::lock_guard lock(mutex_);
  // Erasing and closing under one lock keeps the destructor from shutting down a descriptor number
  // that has been reused.
  shutdown_fds_.erase(id);
  ::close(shutdown_fd);
  finished_.push_back(id);
  changed_.notify_all();
}

asio::ssl::context ServerTlsContext(const KeyPair& pair) {
  asio::ssl::context tls(asio::ssl::context::tls_server);
  tls.use_certificate_chain(asio::buffer(pair.cert_pem));
  tls.use_private_key(asio::buffer(pair.key_pem), asio::ssl::context::pem);
  return tls;
}

}  // namespace net_test
