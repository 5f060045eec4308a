#pragma once
// The I/O threads every client socket of the process runs on. Started by the
// first socket; stopped and joined when the process exits.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>
#include <vector>

namespace websocket {

class IoRuntime {
 public:
  static IoRuntime& Get();

  boost::asio::io_context& Context() { return context_; }

  IoRuntime(const IoRuntime&) = delete;
  IoRuntime& operator=(const IoRuntime&) = delete;
  ~IoRuntime();

 private:
  IoRuntime();
  void Run();

  boost::asio::io_context context_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
};

}  // namespace websocket
