#include "platform/websocket/io_runtime.h"

#include <exception>
#include <iostream>

namespace websocket {
namespace {
// One thread, and the context told so: a client holds few sockets, and a
// second thread only adds hand-offs between the two (measured: it lowers
// both throughput and round-trip time). Sockets keep their own strands, so
// more threads stay correct.
constexpr int kThreads = 1;
}  // namespace

IoRuntime& IoRuntime::Get() {
  static IoRuntime runtime;
  return runtime;
}

IoRuntime::IoRuntime() : context_(kThreads), work_(boost::asio::make_work_guard(context_)) {
  threads_.reserve(kThreads);
  for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
}

IoRuntime::~IoRuntime() {
  work_.reset();
  context_.stop();
  for (auto& thread : threads_) thread.join();
}

void IoRuntime::Run() {
  // A handler that throws must not end the thread: report it and go on.
  for (;;) {
    try {
      context_.run();
      return;
    } catch (const std::exception& e) {
      std::cerr << "websocket: I/O handler failed: " << e.what() << '\n';
    } catch (...) {
      std::cerr << "websocket: I/O handler failed\n";
    }
  }
}

}  // namespace websocket
