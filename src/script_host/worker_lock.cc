#include "src/script_host/worker_lock.h"

#include <algorithm>

#include "src/script_host/worker_thread.h"

namespace {
// How often a waiting worker thread looks for an interruption.
constexpr std::chrono::milliseconds kSlice{5};
}  // namespace

template <class Free>
void WorkerLock::Wait(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout, Free free) {
  if (writer_ && owner_ == std::this_thread::get_id()) throw TimeoutExpired();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const bool interruptible = WorkerThread::Current() != nullptr;
  while (!free()) {
    // Not under the lock: an interrupted worker thread's check takes its own.
    lock.unlock();
    WorkerThread::ThrowIfInterrupted();
    lock.lock();
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      if (free()) return;
      throw TimeoutExpired();
    }
    changed_.wait_until(lock, interruptible ? std::min(deadline, now + kSlice) : deadline);
  }
}

WorkerLock::Exclusive WorkerLock::LockExclusive(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  ++writersWaiting_;
  try {
    Wait(lock, timeout, [this] { return !writer_ && readers_ == 0; });
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    --writersWaiting_;
    changed_.notify_all();  // readers held back by this writer may go
    throw;
  }
  --writersWaiting_;
  writer_ = true;
  owner_ = std::this_thread::get_id();
  return Exclusive(*this);
}

WorkerLock::Shared WorkerLock::LockShared(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  Wait(lock, timeout, [this] { return !writer_ && writersWaiting_ == 0; });
  ++readers_;
  return Shared(*this);
}

std::optional<WorkerLock::Exclusive> WorkerLock::TryLockExclusive() {
  std::lock_guard lock(mu_);
  if (writer_ || readers_ > 0) return std::nullopt;
  writer_ = true;
  owner_ = std::this_thread::get_id();
  return Exclusive(*this);
}

bool WorkerLock::HeldHere() const {
  std::lock_guard lock(mu_);
  return writer_ && owner_ == std::this_thread::get_id();
}

void WorkerLock::UnlockExclusive() {
  {
    std::lock_guard lock(mu_);
    writer_ = false;
    owner_ = std::thread::id();
  }
  changed_.notify_all();
}

void WorkerLock::UnlockShared() {
  bool last = false;
  {
    std::lock_guard lock(mu_);
    last = --readers_ == 0;
  }
  if (last) changed_.notify_all();
}
