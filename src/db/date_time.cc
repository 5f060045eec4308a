#include "src/db/date_time.h"

#include <cstdio>

#include "src/db/db_errors.h"

namespace {

constexpr int64_t kTicksPerDay = 864'000'000'000;
constexpr int64_t kTicksPerHour = 36'000'000'000;
constexpr int64_t kTicksPerMinute = 600'000'000;

// Days from 0001-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = y / 400;  // y >= 0 here
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 0000-03-01 is day 0 of the era count; 0001-01-01 is day 306
}

struct Civil {
  int year, month, day;
};

Civil CivilFromDays(int64_t days) {
  const int64_t z = days + 306;
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

[[noreturn]] void NotADate(std::string_view text) {
  throw FormatError("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
}

// Reads exactly `n` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += n;
  out = v;
  return true;
}

}  // namespace

DateTime::DateTime(int64_t ticks) : ticks_(ticks) {
  if (ticks < 0 || ticks > MaxTicks) throw ArgumentError("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.", "ticks");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    throw ArgumentError("Year, Month, and Day parameters describe an un-representable DateTime.", "day");
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    throw ArgumentError("Hour, Minute, and Second parameters describe an un-representable DateTime.", "second");
  }
  ticks_ = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

int DateTime::Year() const { return CivilFromDays(ticks_ / kTicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / kTicksPerDay).day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / kTicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(ticks_ % kTicksPerHour / kTicksPerMinute); }
int DateTime::Second() const { return static_cast<int>(ticks_ % kTicksPerMinute / TimeSpan::TicksPerSecond); }
int DateTime::Millisecond() const {
  return static_cast<int>(ticks_ % TimeSpan::TicksPerSecond / TimeSpan::TicksPerMillisecond);
}

std::string DateTime::ToString() const {
  const Civil c = CivilFromDays(ticks_ / kTicksPerDay);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, Hour(), Minute(), Second());
  return buf;
}

DateTime DateTime::Parse(std::string_view text) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  auto expect = [&](char c) { return pos < text.size() && text[pos++] == c; };
  if (!Digits(text, pos, 4, year) || !expect('-') || !Digits(text, pos, 2, month) || !expect('-') ||
      !Digits(text, pos, 2, day)) {
    NotADate(text);
  }
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') NotADate(text);
    ++pos;
    if (!Digits(text, pos, 2, hour) || !expect(':') || !Digits(text, pos, 2, minute)) NotADate(text);
    if (pos < text.size()) {
      if (!expect(':') || !Digits(text, pos, 2, second)) NotADate(text);
      if (pos < text.size()) {
        if (!expect('.')) NotADate(text);
        const size_t start = pos;
        int64_t scale = TimeSpan::TicksPerSecond;
        while (pos < text.size() && pos - start < 7 && text[pos] >= '0' && text[pos] <= '9') {
          scale /= 10;
          fraction += (text[pos] - '0') * scale;
          ++pos;
        }
        if (pos == start || pos != text.size()) NotADate(text);
      }
    }
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    NotADate(text);
  }
  return DateTime(DateTime(year, month, day, hour, minute, second).Ticks() + fraction);
}

DateTimeOffset::DateTimeOffset(int64_t ticks, TimeSpan offset) : ticks_(ticks), offset_(offset) {
  if (offset.Ticks() % kTicksPerMinute != 0) throw ArgumentError("Offset must be specified in whole minutes.", "offset");
  if (offset.Ticks() > 14 * kTicksPerHour || offset.Ticks() < -14 * kTicksPerHour) {
    throw ArgumentError("Offset must be within plus or minus 14 hours.", "offset");
  }
  if (ticks < 0 || ticks > DateTime::MaxTicks || UtcTicks() < 0 || UtcTicks() > DateTime::MaxTicks) {
    throw ArgumentError("The UTC time represented when the offset is applied must be between year 0 and 10,000.",
                        "offset");
  }
}
