// Script binding of TimeSpan, a duration in 100-nanosecond ticks.
#include "platform/script/bind.h"
#include "src/db/time_span.h"

namespace {

const script::Registration kTimeSpan([] {
  script::Class<TimeSpan>("TimeSpan")
      .Constructor([](int64_t ticks) { return std::make_shared<TimeSpan>(ticks); })
      .StaticMethod("FromMilliseconds", &TimeSpan::FromMilliseconds)
      .StaticMethod("FromSeconds", &TimeSpan::FromSeconds)
      .Property("Ticks", &TimeSpan::Ticks)
      .Property("TotalMilliseconds", &TimeSpan::TotalMilliseconds)
      .Property("TotalSeconds", &TimeSpan::TotalSeconds);
});

}  // namespace
