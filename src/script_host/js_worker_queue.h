#pragma once
// One of a script worker's message queues (worker to main, main to worker,
// chunks to evaluate): first in first out under a lock of its own, which is
// innermost (held only to append one item or to move a few out). Its length
// is read without the lock for the pumps' empty test. Nothing bounds it (a
// message is never dropped), so one warning says when it passes kWarnAt,
// once until it has been drained empty again.

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

template <class T>
class JsWorkerQueue {
 public:
  static constexpr std::size_t kWarnAt = 10000;

  // `name` says which queue in the warning.
  explicit JsWorkerQueue(const char* name) : name_(name) {}

  void Push(T item) {
    bool warn = false;
    {
      std::lock_guard lock(mu_);
      items_.push_back(std::move(item));
      count_.store(items_.size(), std::memory_order_release);
      warn = items_.size() > kWarnAt && !std::exchange(warned_, true);
    }
    // Logged after the lock is let go: it is innermost.
    if (warn) {
      engine::Debug::LogWarning("JsWorker: more than " + std::to_string(kWarnAt) + " items wait in " + name_ +
                                "; each is held in memory until its pump delivers it");
    }
  }

  // Up to `most` items, oldest first.
  std::vector<T> Take(std::size_t most) {
    std::vector<T> out;
    std::lock_guard lock(mu_);
    while (out.size() < most && !items_.empty()) {
      out.push_back(std::move(items_.front()));
      items_.pop_front();
    }
    count_.store(items_.size(), std::memory_order_release);
    if (items_.empty()) warned_ = false;
    return out;
  }

  [[nodiscard]] bool Empty() const { return count_.load(std::memory_order_acquire) == 0; }

 private:
  const char* name_;
  std::mutex mu_;
  std::deque<T> items_;
  std::atomic<std::size_t> count_{0};
  bool warned_ = false;
};
