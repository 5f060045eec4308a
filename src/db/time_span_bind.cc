// Script binding of TimeSpan, a duration in 100-nanosecond ticks.
#include "src/db/bind_args.h"
#include "src/db/time_span.h"

namespace {

const script::Registration kTimeSpan([] {
  script::Class<TimeSpan>("TimeSpan")
      .Constructor([](int64_t ticks) { return std::make_shared<TimeSpan>(ticks); })
      .StaticMethod("FromMilliseconds", &TimeSpan::FromMilliseconds)
      .StaticMethod("FromSeconds", &TimeSpan::FromSeconds)
      .Property("Ticks", [](const TimeSpan& t) { return db_bind::Int64{t.Ticks()}; })
      .Property("TotalMilliseconds", &TimeSpan::TotalMilliseconds)
      .Property("TotalSeconds", &TimeSpan::TotalSeconds);
});

}  // namespace
