#pragma once

#include <functional>

#include "platform/script/log_sink.h"

namespace script {

struct EnvOptions {
  // Seconds on the clock that drives timers; the host passes engine time,
  // tests a stepped clock. Unset: a monotonic clock from creation.
  std::function<double()> clock;
  // Unset: StderrLogSink().
  LogSink log;
};

}  // namespace script
