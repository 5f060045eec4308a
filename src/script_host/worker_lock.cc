#include "src/script_host/worker_lock.h"

#include <algorithm>

#include "src/script_host/worker_thread.h"

namespace {
// How often a waiting worker thread looks for an interruption.
constexpr std::chrono::milliseconds kSlice{5};
}  // namespace

template <class TryFor>
void WorkerLock::Wait(std::chrono::milliseconds timeout, TryFor tryFor) {
  if (HeldHere()) throw TimeoutExpired();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const bool interruptible = WorkerThread::Current() != nullptr;
  while (true) {
    WorkerThread::ThrowIfInterrupted();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const auto slice = interruptible ? std::min(left, kSlice) : left;
    if (tryFor(std::max(slice, std::chrono::milliseconds(0)))) return;
    if (std::chrono::steady_clock::now() >= deadline) throw TimeoutExpired();
  }
}

WorkerLock::Exclusive WorkerLock::LockExclusive(std::chrono::milliseconds timeout) {
  Wait(timeout, [this](std::chrono::milliseconds slice) { return mu_.try_lock_for(slice); });
  owner_.store(std::this_thread::get_id(), std::memory_order_release);
  return Exclusive(*this);
}

WorkerLock::Shared WorkerLock::LockShared(std::chrono::milliseconds timeout) {
  Wait(timeout, [this](std::chrono::milliseconds slice) { return mu_.try_lock_shared_for(slice); });
  return Shared(*this);
}

std::optional<WorkerLock::Exclusive> WorkerLock::TryLockExclusive() {
  if (HeldHere() || !mu_.try_lock()) return std::nullopt;
  owner_.store(std::this_thread::get_id(), std::memory_order_release);
  return Exclusive(*this);
}

void WorkerLock::UnlockExclusive() {
  owner_.store(std::thread::id(), std::memory_order_release);
  mu_.unlock();
}
