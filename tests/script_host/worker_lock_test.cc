// The worker slot lock: who may hold it together, what a wait that times out
// leaves behind, a holder asking again, and an interrupted worker's wait.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "src/script_host/worker_lock.h"
#include "src/script_host/worker_thread.h"

namespace {

using std::chrono::milliseconds;

// What one attempt from another thread gets while the lock is held as given.
enum class Hold { None, Shared, Exclusive };
enum class Ask { Shared, Exclusive, Try };

bool AttemptFromAnotherThread(WorkerLock& lock, Ask ask) {
  return std::async(std::launch::async, [&] {
           try {
             if (ask == Ask::Try) return lock.TryLockExclusive().has_value();
             if (ask == Ask::Shared) (void)lock.LockShared(milliseconds(30));
             else (void)lock.LockExclusive(milliseconds(30));
             return true;
           } catch (const TimeoutExpired&) {
             return false;
           }
         })
      .get();
}

TEST(WorkerLock, WhoMayHoldItTogether) {
  const struct {
    Hold hold;
    Ask ask;
    bool taken;
  } cases[] = {
      {Hold::None, Ask::Shared, true},         {Hold::None, Ask::Exclusive, true},
      {Hold::None, Ask::Try, true},            {Hold::Shared, Ask::Shared, true},
      {Hold::Shared, Ask::Exclusive, false},   {Hold::Shared, Ask::Try, false},
      {Hold::Exclusive, Ask::Shared, false},   {Hold::Exclusive, Ask::Exclusive, false},
      {Hold::Exclusive, Ask::Try, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hold " << int(c.hold) << ", ask " << int(c.ask));
    WorkerLock lock;
    std::optional<WorkerLock::Shared> shared;
    std::optional<WorkerLock::Exclusive> exclusive;
    if (c.hold == Hold::Shared) shared.emplace(lock.LockShared(milliseconds(30)));
    if (c.hold == Hold::Exclusive) exclusive.emplace(lock.LockExclusive(milliseconds(30)));
    EXPECT_EQ(AttemptFromAnotherThread(lock, c.ask), c.taken);
    shared.reset();
    exclusive.reset();
    // Whatever the attempt got, it let go, and a timed-out one left nothing held.
    EXPECT_TRUE(lock.TryLockExclusive().has_value());
  }
}

TEST(WorkerLock, AWriterThatTimedOutNoLongerHoldsReadersBack) {
  WorkerLock lock;
  auto reader = lock.LockShared(milliseconds(30));
  // A waiting writer goes before new readers; once it gave up, they go again.
  EXPECT_FALSE(AttemptFromAnotherThread(lock, Ask::Exclusive));
  EXPECT_TRUE(AttemptFromAnotherThread(lock, Ask::Shared));
}

TEST(WorkerLock, TheHolderAskingAgainFailsAtOnce) {
  WorkerLock lock;
  auto held = lock.LockExclusive(milliseconds(30));
  EXPECT_TRUE(lock.HeldHere());
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_THROW((void)lock.LockExclusive(milliseconds(5000)), TimeoutExpired);
  EXPECT_THROW((void)lock.LockShared(milliseconds(5000)), TimeoutExpired);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, milliseconds(1000));
  EXPECT_FALSE(lock.TryLockExclusive().has_value());
}

TEST(WorkerLock, AnInterruptedWorkerThreadStopsWaiting) {
  WorkerLock lock;
  auto held = lock.LockExclusive(milliseconds(30));
  std::promise<bool> interrupted;
  auto thread = std::make_shared<WorkerThread>();
  thread->Start([&] {
    try {
      (void)lock.LockShared(milliseconds(60000));
      interrupted.set_value(false);
    } catch (const ThreadInterrupted&) {
      interrupted.set_value(true);
    }
  });
  std::this_thread::sleep_for(milliseconds(20));
  thread->Interrupt(false);
  EXPECT_TRUE(thread->JoinFor(milliseconds(5000)));
  EXPECT_TRUE(interrupted.get_future().get());
}

}  // namespace
