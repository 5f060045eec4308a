// Script bindings of DateTime and DateTimeOffset.
#include "platform/script/bind.h"
#include "src/db/date_time.h"

namespace {

const script::Registration kDateTime([] {
  script::Class<DateTime>("DateTime")
      .Constructor([](int64_t ticks) { return std::make_shared<DateTime>(ticks); },
                   [](int year, int month, int day) { return std::make_shared<DateTime>(year, month, day); },
                   [](int year, int month, int day, int hour, int minute, int second) {
                     return std::make_shared<DateTime>(year, month, day, hour, minute, second);
                   },
                   [](int year, int month, int day, int hour, int minute, int second, int millisecond) {
                     return std::make_shared<DateTime>(year, month, day, hour, minute, second, millisecond);
                   })
      .StaticMethod("Parse", [](const std::string& text) { return DateTime::Parse(text); })
      .Property("Ticks", &DateTime::Ticks)
      .Property("Year", &DateTime::Year)
      .Property("Month", &DateTime::Month)
      .Property("Day", &DateTime::Day)
      .Property("Hour", &DateTime::Hour)
      .Property("Minute", &DateTime::Minute)
      .Property("Second", &DateTime::Second)
      .Property("Millisecond", &DateTime::Millisecond)
      .Method("ToString", &DateTime::ToString);

  script::Class<DateTimeOffset>("DateTimeOffset")
      .Constructor(
          [](const DateTime& dateTime, const TimeSpan& offset) {
            return std::make_shared<DateTimeOffset>(dateTime, offset);
          },
          [](int64_t ticks, const TimeSpan& offset) { return std::make_shared<DateTimeOffset>(ticks, offset); })
      .Property("Ticks", &DateTimeOffset::Ticks)
      .Property("Offset", &DateTimeOffset::Offset)
      .Property("UtcTicks", &DateTimeOffset::UtcTicks)
      .Property("LocalDateTime", &DateTimeOffset::LocalDateTime);
});

}  // namespace
