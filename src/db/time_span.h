#pragma once
// A signed duration counted in 100-nanosecond ticks.

#include <compare>
#include <cstdint>

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  // Rounded to the nearest tick; raises std::overflow_error beyond the tick range.
  [[nodiscard]] static TimeSpan FromMilliseconds(double milliseconds);
  [[nodiscard]] static TimeSpan FromSeconds(double seconds);

  [[nodiscard]] constexpr int64_t Ticks() const { return ticks_; }
  [[nodiscard]] constexpr double TotalMilliseconds() const {
    return static_cast<double>(ticks_) / TicksPerMillisecond;
  }
  [[nodiscard]] constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }

  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};
