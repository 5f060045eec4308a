#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/script/log_sink.h"

namespace script {

struct EnvOptions {
  // Seconds on the clock that drives timers; the host passes engine time,
  // tests a stepped clock. Unset: a monotonic clock from creation.
  std::function<double()> clock;
  // Unset: StderrLogSink().
  LogSink log;
  // The name a debugger shows for the environment.
  std::string name = "script environment";
  // With a debugger port: creation returns only once a debugger has attached
  // and let the scripts run, so their first lines can be debugged.
  bool waitForDebugger = false;
  // When that wait gives up, debugger or not, and what it calls then; the
  // scripts then run without one. None: the wait has no end.
  std::optional<std::chrono::steady_clock::time_point> debuggerWaitUntil{};
  std::function<void()> debuggerWaitExpired{};
};

}  // namespace script
