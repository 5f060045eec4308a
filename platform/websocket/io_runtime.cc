#include "platform/websocket/io_runtime.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <exception>
#include <iostream>

#include "platform/websocket/client_socket.h"

namespace websocket {
namespace {
// One thread, and the context told so: a client holds few sockets, and a
// second thread only adds hand-offs between the two (measured: it lowers
// both throughput and round-trip time). Sockets keep their own strands, so
// more threads stay correct.
constexpr int kThreads = 1;
// How long Shutdown lets dropped connections and pending lookups finish
// before it stops the threads regardless.
constexpr std::chrono::seconds kDrainBound{1};
}  // namespace

IoRuntime& IoRuntime::Get() {
  static IoRuntime runtime;
  return runtime;
}

IoRuntime::IoRuntime() : context_(kThreads) {
  // OpenSSL registers its clean-up at exit when it is first set up. Setting
  // it up here, before this runtime's destructor is registered, makes that
  // clean-up run after the destructor has joined the I/O threads, so a
  // process that exits while a thread is still in OpenSSL (loading the trust
  // store, say) does not pull OpenSSL away from under it.
  OPENSSL_init_ssl(0, nullptr);
}

IoRuntime::~IoRuntime() {
  // At exit, without an orderly shutdown: no socket event may run any more,
  // since whatever the hooks refer to may be gone.
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    work_.reset();
    threads.swap(threads_);
  }
  context_.stop();
  for (auto& thread : threads) thread.join();
}

boost::asio::io_context& IoRuntime::Context() {
  std::lock_guard lock(mutex_);
  if (threads_.empty()) {
    context_.restart();
    work_.emplace(boost::asio::make_work_guard(context_));
    threads_.reserve(kThreads);
    running_ = kThreads;
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
  }
  return context_;
}

bool IoRuntime::Running() const {
  std::lock_guard lock(mutex_);
  return !threads_.empty();
}

void IoRuntime::Run() {
  // A handler that throws must not end the thread: report it and go on.
  for (;;) {
    try {
      context_.run();
      break;
    } catch (const std::exception& e) {
      std::cerr << "websocket: I/O handler failed: " << e.what() << '\n';
    } catch (...) {
      std::cerr << "websocket: I/O handler failed\n";
    }
  }
  std::lock_guard lock(mutex_);
  --running_;
  changed_.notify_all();
}

void IoRuntime::Track(const std::shared_ptr<ClientSocket>& socket) {
  std::lock_guard lock(mutex_);
  std::erase_if(sockets_, [](const std::weak_ptr<ClientSocket>& weak) {
    const auto s = weak.lock();
    return !s || s->State() == ReadyState::kClosed;
  });
  sockets_.push_back(socket);
}

void IoRuntime::Finished() {
  std::lock_guard lock(mutex_);
  changed_.notify_all();
}

std::vector<std::shared_ptr<ClientSocket>> IoRuntime::Unfinished() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<ClientSocket>> open;
  for (const auto& weak : sockets_) {
    if (auto s = weak.lock(); s && s->State() != ReadyState::kClosed) open.push_back(std::move(s));
  }
  return open;
}

bool IoRuntime::WaitFinished(const std::vector<std::shared_ptr<ClientSocket>>& sockets,
                             std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    return std::all_of(sockets.begin(), sockets.end(),
                       [](const auto& s) { return s->State() == ReadyState::kClosed; });
  });
}

void IoRuntime::Shutdown(std::chrono::milliseconds grace) {
  if (!Running()) return;
  std::vector<std::shared_ptr<ClientSocket>> open = Unfinished();
  for (const auto& s : open) s->CloseAsync();
  if (!WaitFinished(open, grace)) {
    for (const auto& s : open) s->Abort();
    (void)WaitFinished(open, kDrainBound);
  }
  open.clear();

  // Without the work guard the threads return once the handlers still due
  // have run; a lookup that does not come back in time is cut short.
  std::vector<std::thread> threads;
  {
    std::unique_lock lock(mutex_);
    work_.reset();
    if (!changed_.wait_for(lock, kDrainBound, [&] { return running_ == 0; })) context_.stop();
    threads.swap(threads_);
  }
  for (auto& thread : threads) thread.join();
  std::lock_guard lock(mutex_);
  running_ = 0;
}

}  // namespace websocket
