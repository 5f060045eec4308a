#pragma once
// The pump's queue lock: re-entrant, and spinning briefly before it sleeps.
// Either side holds it only for an append or one drain, a few microseconds;
// a thread that went to sleep at the first miss and had to be woken would
// cost more than the wait itself.

#include <atomic>
#include <mutex>
#include <thread>

class ReentrantMonitor {
 public:
  ReentrantMonitor() = default;
  ReentrantMonitor(const ReentrantMonitor&) = delete;
  ReentrantMonitor& operator=(const ReentrantMonitor&) = delete;

  void lock() {
    const std::thread::id me = std::this_thread::get_id();
    // Only this thread can have stored its own id, so a relaxed read tells.
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    for (int i = 0; i < kSpins; ++i) {
      if (owner_.load(std::memory_order_relaxed) == std::thread::id() && mutex_.try_lock()) return Acquired(me);
      Pause();
    }
    mutex_.lock();
    Acquired(me);
  }

  void unlock() {
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }

 private:
  static constexpr int kSpins = 2000;

  void Acquired(std::thread::id me) {
    owner_.store(me, std::memory_order_relaxed);
    depth_ = 1;
  }

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
  }

  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // the owner's nesting; only the owner touches it
};
