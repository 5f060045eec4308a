#include "src/db/time_span.h"

#include <cmath>
#include <stdexcept>

namespace {

TimeSpan FromTicks(double ticks) {
  // 2^63 is exactly representable; anything at or past it does not fit.
  if (!std::isfinite(ticks) || ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0) {
    throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
  }
  return TimeSpan(static_cast<int64_t>(std::llround(ticks)));
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) { return FromTicks(milliseconds * TicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return FromTicks(seconds * TicksPerSecond); }
