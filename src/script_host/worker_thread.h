#pragma once
// The background thread of a script worker, whose blocking waits can be
// interrupted. Interrupt() makes the thread's current or next wait (Sleep,
// the waits of WorkerLock) throw ThreadInterrupted at once, and can also stop
// the script its environment is running, so a worker caught in a long loop
// still ends.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace script {
class JsEnv;
}

// What an interrupted wait throws.
class ThreadInterrupted : public std::runtime_error {
 public:
  ThreadInterrupted() : std::runtime_error("Thread was interrupted") {}
};

class WorkerThread : public std::enable_shared_from_this<WorkerThread> {
 public:
  WorkerThread() = default;
  // Joins a thread that still runs, unless this is that thread (then it is detached).
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs `body` on a new thread; the thread keeps this object alive while it runs.
  void Start(std::function<void()> body);

  // Any thread. With stopScript, the script of the attached environment is
  // terminated too (unless the thread has begun its ending steps).
  void Interrupt(bool stopScript);
  [[nodiscard]] bool Interrupted() const;
  // Started and its body has not returned.
  [[nodiscard]] bool IsAlive() const;
  [[nodiscard]] bool IsCurrent() const;
  // Waits until the thread has ended; not on the thread itself.
  void Join();
  // The same within `timeout`: whether the thread has ended.
  bool JoinFor(std::chrono::milliseconds timeout);
  // Any thread, once the ending steps have had their grace time: terminates
  // the attached script even in its ending steps (a quit hook that loops),
  // and for the rest of them.
  void StopEnding();
  // Whether StopEnding came.
  [[nodiscard]] bool EndingStopped() const;

  // On the thread: the environment an Interrupt(true) terminates; an
  // interruption that came first terminates it at once.
  void AttachScript(std::shared_ptr<script::JsEnv> env);
  // On the thread, before its ending steps: scripts run again (unless
  // StopEnding came first), and later interruptions leave them running.
  void BeginEnding();

  // The worker thread the caller runs on, or null.
  static WorkerThread* Current();
  // Sleeps; on a worker thread an interruption ends it with ThreadInterrupted.
  static void Sleep(std::chrono::milliseconds duration);
  // On a worker thread that was interrupted: throws ThreadInterrupted.
  static void ThrowIfInterrupted();

 private:
  void Run(const std::function<void()>& body);

  std::thread thread_;
  std::thread::id id_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  bool interrupted_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool ending_ = false;
  bool endingStopped_ = false;
  std::shared_ptr<script::JsEnv> script_;
};
