#pragma once
// Stops the scripts of this process once a run has overrun its time and its
// frame loop is stuck: past the deadline, as soon as no frame has ended for
// `grace`, it asks from a thread of its own every live script environment to
// stop the script it is running (V8's TerminateExecution at the script's
// next safe point), and again each second until the watchdog is destroyed.
// A run that is merely slow (its frames keep ending) is left alone.
// The stopped script's caller gets a ScriptError with `reason` and the stack
// where the script was, and the environment logs the same; the environment
// stays usable afterwards.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace script {

class Watchdog {
 public:
  using Clock = std::chrono::steady_clock;
  Watchdog(Clock::duration limit, Clock::duration grace, std::string reason);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // A frame ended: the loop is not stuck. Any thread.
  void Beat() noexcept { lastBeat_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }
  // Whether the limit passed and the watchdog stopped the scripts.
  [[nodiscard]] bool Fired() const { return fired_.load(std::memory_order_acquire); }

 private:
  void Run(Clock::time_point deadline);

  const Clock::duration grace_;
  std::string reason_;
  std::atomic<Clock::rep> lastBeat_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool ending_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

// Asks every live environment to stop its running script; how many were asked.
int StopAllScripts(const std::string& reason);

}  // namespace script
