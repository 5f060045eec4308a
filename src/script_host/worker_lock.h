#pragma once
// The reader-writer lock of a worker's request slots. Every acquisition
// gives up after its timeout with "Timeout expired"; on a worker thread an
// interruption ends the wait with ThreadInterrupted. The lock is not
// re-entrant: an attempt by the thread that holds it exclusively fails at
// once with "Timeout expired" (a handler that, while it is being served,
// asks for its own channel again), rather than deadlocking.

#include <atomic>
#include <chrono>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <thread>

class TimeoutExpired : public std::runtime_error {
 public:
  TimeoutExpired() : std::runtime_error("Timeout expired") {}
};

class WorkerLock {
 public:
  class Exclusive {
   public:
    explicit Exclusive(WorkerLock& lock) : lock_(&lock) {}
    Exclusive(Exclusive&& o) noexcept : lock_(o.lock_) { o.lock_ = nullptr; }
    Exclusive& operator=(Exclusive&&) = delete;
    ~Exclusive() {
      if (lock_) lock_->UnlockExclusive();
    }

   private:
    WorkerLock* lock_;
  };
  class Shared {
   public:
    explicit Shared(WorkerLock& lock) : lock_(&lock) {}
    Shared(Shared&& o) noexcept : lock_(o.lock_) { o.lock_ = nullptr; }
    Shared& operator=(Shared&&) = delete;
    ~Shared() {
      if (lock_) lock_->mu_.unlock_shared();
    }

   private:
    WorkerLock* lock_;
  };

  [[nodiscard]] Exclusive LockExclusive(std::chrono::milliseconds timeout);
  [[nodiscard]] Shared LockShared(std::chrono::milliseconds timeout);
  // The lock taken exclusively when it is free at once; else nothing.
  [[nodiscard]] std::optional<Exclusive> TryLockExclusive();
  void UnlockExclusive();
  // Whether the calling thread holds the lock exclusively.
  [[nodiscard]] bool HeldHere() const { return owner_.load(std::memory_order_acquire) == std::this_thread::get_id(); }

 private:
  template <class TryFor>
  void Wait(std::chrono::milliseconds timeout, TryFor tryFor);

  std::shared_timed_mutex mu_;
  std::atomic<std::thread::id> owner_{};
};
