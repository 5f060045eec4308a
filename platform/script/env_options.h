#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/script/log_sink.h"

namespace script {

// The heap limit of a background environment (a worker): below the main
// environment's, so that many of them fit beside it, and so small that an
// array grown element by element fills the heap (a RangeError) before it
// reaches V8's limit on an array's length, which ends the process.
inline constexpr std::size_t kWorkerHeapLimit = 512u << 20;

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
  // The script heap's limit in bytes; 0: V8's own, from the machine's memory.
  std::size_t heapLimit = 0;
};

}  // namespace script
