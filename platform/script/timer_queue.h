#pragma once
// The pending timers of one environment (setTimeout & co.), by id. A timer
// names its function and arguments by handle slots of the environment.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace script::detail {

struct Timer {
  std::int32_t id = 0;
  double due = 0;
  double interval = -1;  // seconds; negative for a one-shot timer
  std::uint64_t order = 0;
  std::uint32_t fn = 0;
  std::vector<std::uint32_t> args;
  [[nodiscard]] bool repeats() const { return interval >= 0; }
};

class TimerQueue {
 public:
  // Files `timer` under a fresh id (positive, wrapping) and returns the id.
  std::int32_t Add(Timer timer);
  [[nodiscard]] Timer* Find(std::int32_t id);
  // Takes the timer out; nullopt when it is not pending.
  std::optional<Timer> Remove(std::int32_t id);
  // Ids of the timers due at `now`, earliest first, ties in the order set.
  [[nodiscard]] std::vector<std::int32_t> Due(double now) const;
  // Sets a repeating timer's next due time; it goes after timers set so far.
  void Reschedule(Timer& timer, double now);
  [[nodiscard]] bool empty() const { return timers_.empty(); }
  void Clear() { timers_.clear(); }

 private:
  std::map<std::int32_t, Timer> timers_;
  std::int32_t nextId_ = 1;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace script::detail
