#pragma once
// The I/O threads every client socket of the process runs on, and the list
// of the sockets made, so that the network can be shut down in order: the
// threads start with the first socket, Shutdown closes what is still open
// and stops them, and the next socket starts them again.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace websocket {

class ClientSocket;

class IoRuntime {
 public:
  static IoRuntime& Get();

  // The context the sockets run on; starts the threads when they are not
  // running. Any thread.
  boost::asio::io_context& Context();

  // Closes every socket still open, as CloseAsync does, and waits up to
  // `grace` for their close handshakes; drops the connections of those
  // still not closed; then stops and joins the threads. Every socket has
  // raised its close event and released its hooks when this returns. Not
  // from an I/O thread.
  void Shutdown(std::chrono::milliseconds grace);

  // Whether the threads are running.
  [[nodiscard]] bool Running() const;

  IoRuntime(const IoRuntime&) = delete;
  IoRuntime& operator=(const IoRuntime&) = delete;
  ~IoRuntime();

 private:
  friend class ClientSocket;

  IoRuntime();
  void Run();
  // A socket made / one that raised its close event.
  void Track(const std::shared_ptr<ClientSocket>& socket);
  void Finished();
  std::vector<std::shared_ptr<ClientSocket>> Unfinished();
  bool WaitFinished(const std::vector<std::shared_ptr<ClientSocket>>& sockets, std::chrono::milliseconds timeout);

  boost::asio::io_context context_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  std::vector<std::thread> threads_;
  int running_ = 0;  // threads inside Run
  std::vector<std::weak_ptr<ClientSocket>> sockets_;
};

}  // namespace websocket
