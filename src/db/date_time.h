#pragma once
// Calendar date-times counted in 100-nanosecond ticks from 0001-01-01 00:00:00,
// and date-times that carry their offset from UTC.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/db/time_span.h"

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // Raises ArgumentError outside 0..MaxTicks.
  explicit DateTime(int64_t ticks);
  // Raises ArgumentError for a date or time that does not exist.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

  [[nodiscard]] constexpr int64_t Ticks() const { return ticks_; }
  [[nodiscard]] int Year() const;
  [[nodiscard]] int Month() const;
  [[nodiscard]] int Day() const;
  [[nodiscard]] int Hour() const;
  [[nodiscard]] int Minute() const;
  [[nodiscard]] int Second() const;
  [[nodiscard]] int Millisecond() const;

  // "yyyy-MM-dd HH:mm:ss": the form stored in the database, fractions dropped.
  [[nodiscard]] std::string ToString() const;
  // Accepts "yyyy-MM-dd", optionally followed by a blank or "T" and "HH:mm",
  // ":ss" and a fraction of up to seven digits; raises FormatError otherwise.
  [[nodiscard]] static DateTime Parse(std::string_view text);

  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  int64_t ticks_ = 0;
};

class DateTimeOffset {
 public:
  constexpr DateTimeOffset() = default;
  // `ticks` counts the date-time as seen at `offset`; the offset must be whole
  // minutes within 14 hours and the UTC time within DateTime's range
  // (ArgumentError otherwise).
  DateTimeOffset(int64_t ticks, TimeSpan offset);
  DateTimeOffset(DateTime dateTime, TimeSpan offset) : DateTimeOffset(dateTime.Ticks(), offset) {}

  [[nodiscard]] constexpr int64_t Ticks() const { return ticks_; }
  [[nodiscard]] constexpr TimeSpan Offset() const { return offset_; }
  [[nodiscard]] constexpr int64_t UtcTicks() const { return ticks_ - offset_.Ticks(); }
  [[nodiscard]] DateTime LocalDateTime() const { return DateTime(ticks_); }

  constexpr bool operator==(const DateTimeOffset&) const = default;

 private:
  int64_t ticks_ = 0;
  TimeSpan offset_;
};
