#pragma once
// The part of an environment that other threads may touch: whether it is
// still alive, calls posted to it, and script values released off its
// thread. Everything V8 stays behind it on the environment's own thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/script/log_sink.h"

namespace v8 {
class Isolate;
}

namespace script {
class EnvState;
}

namespace script::detail {

class EnvLink {
 public:
  EnvLink(std::thread::id thread, LogSink log) : thread_(thread), log_(std::move(log)) {}
  EnvLink(const EnvLink&) = delete;
  EnvLink& operator=(const EnvLink&) = delete;

  [[nodiscard]] std::thread::id thread() const { return thread_; }
  [[nodiscard]] bool OnThread() const { return std::this_thread::get_id() == thread_; }
  [[nodiscard]] bool Alive() const { return alive_.load(std::memory_order_acquire); }

  // Queues a call for the environment's next Tick; false once it is disposed.
  bool Post(std::function<void()> call);
  // Frees a value slot: at once on the environment's thread, else at its
  // next Tick; nothing once the environment is disposed.
  void ReleaseSlot(std::uint32_t slot);
  void Log(LogLevel level, std::string_view message) const;

  // Any thread: stops the script the environment is running (at its next
  // safe point) as failing with `reason`; false once it is disposed.
  bool Stop(std::string reason);

  // The environment's state; only valid on its thread while it is alive.
  [[nodiscard]] EnvState* state() const { return state_; }

  struct Pending {
    std::vector<std::function<void()>> calls;
    std::vector<std::uint32_t> releases;
  };
  // Owner side (the environment's thread).
  void Attach(EnvState* state, v8::Isolate* isolate);
  [[nodiscard]] bool HasPending() const { return pending_.load(std::memory_order_acquire); }
  Pending Take();
  // Marks the environment gone and hands back what was still queued.
  Pending Close();

 private:
  const std::thread::id thread_;
  const LogSink log_;
  mutable std::mutex mu_;
  std::atomic<bool> alive_{true};
  std::atomic<bool> pending_{false};
  Pending queued_;
  EnvState* state_ = nullptr;
  v8::Isolate* isolate_ = nullptr;  // guarded by mu_ for Stop
};

// The links of every environment alive in the process (any thread).
void RegisterLink(const std::shared_ptr<EnvLink>& link);
std::vector<std::shared_ptr<EnvLink>> LiveLinks();

}  // namespace script::detail
