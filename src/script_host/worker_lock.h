#pragma once
// The reader-writer lock of a worker's request slots. Every acquisition
// gives up after its timeout with "Timeout expired" and then holds nothing;
// on a worker thread an interruption ends the wait with ThreadInterrupted.
// The lock is not re-entrant: an attempt by the thread that holds it
// exclusively fails at once with "Timeout expired" (a handler that, while it
// is being served, asks for its own channel again), rather than deadlocking.
//
// Built over a mutex and a condition variable rather than the standard timed
// reader-writer lock: that one's timed waits go through clock-based calls
// the thread sanitizer does not see, so to it the slots looked unguarded.
// Here every field a holder touches is ordered by the one mutex, in the
// sanitizer's view as in fact. Waiting writers go before new readers.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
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
      if (lock_) lock_->UnlockShared();
    }

   private:
    WorkerLock* lock_;
  };

  [[nodiscard]] Exclusive LockExclusive(std::chrono::milliseconds timeout);
  [[nodiscard]] Shared LockShared(std::chrono::milliseconds timeout);
  // The lock taken exclusively when it is free at once; else nothing.
  [[nodiscard]] std::optional<Exclusive> TryLockExclusive();
  // Whether the calling thread holds the lock exclusively.
  [[nodiscard]] bool HeldHere() const;

 private:
  template <class Free>
  void Wait(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout, Free free);
  void UnlockExclusive();
  void UnlockShared();

  mutable std::mutex mu_;
  std::condition_variable changed_;
  int readers_ = 0;
  int writersWaiting_ = 0;
  bool writer_ = false;
  std::thread::id owner_;
};
