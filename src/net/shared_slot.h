#pragma once
// A shared_ptr or weak_ptr that any thread may read and replace. A leaf lock
// guards only the copy of the pointer itself: nothing else is ever done while
// it is held, and a replaced value is released after it is let go. (libstdc++
// 12's std::atomic<std::shared_ptr> releases its internal lock with relaxed
// order after a load, which ThreadSanitizer rightly cannot order.)

#include <mutex>
#include <utility>

template <class Ptr>
class SharedSlot {
 public:
  SharedSlot() = default;
  explicit SharedSlot(Ptr value) : value_(std::move(value)) {}
  SharedSlot(const SharedSlot&) = delete;
  SharedSlot& operator=(const SharedSlot&) = delete;

  [[nodiscard]] Ptr Load() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void Store(Ptr value) {
    {
      std::lock_guard lock(mutex_);
      std::swap(value_, value);
    }
    // `value` now holds the old pointer and is released here, unlocked.
  }

 private:
  mutable std::mutex mutex_;
  Ptr value_;
};
