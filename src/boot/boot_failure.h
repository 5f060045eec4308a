#pragma once
// BootFailure: the failure that the boot path lets reach the engine (a start
// of the update script that fails once its restarts are spent). It reaches the
// client through this per-engine channel, not through the log: the log carries
// every other exception-level message too, and those leave the game running.

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

class BootFailure {
 public:
  using Handler = std::function<void(const std::string& message)>;

  explicit BootFailure(engine::Engine&) {}
  static BootFailure& Of(engine::Engine& engine) { return engine.Service<BootFailure>(); }

  // Main thread: records the failure (the first one is kept) and calls the handler.
  void Report(const std::string& message);
  [[nodiscard]] const std::optional<std::string>& Message() const { return message_; }
  // Called on each report; the client ends its frame loop from it.
  void OnReport(Handler handler) { handler_ = std::move(handler); }

 private:
  std::optional<std::string> message_;
  Handler handler_;
};
