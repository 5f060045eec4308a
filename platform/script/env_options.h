#pragma once

#include <functional>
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
};

}  // namespace script
