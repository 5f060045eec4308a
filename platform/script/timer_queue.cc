/*
 * Files timers in a map by id and reports due ones as ids rather than pointers, so the caller can
 * look each one up again after other timers have run. Add and Reschedule stamp timers from one
 * shared counter, which settles ties between equal due times.
 */
#include "platform/script/timer_queue.h"

#include <algorithm>
#include <utility>

namespace script::detail {

std::int32_t TimerQueue::Add(Timer timer) {
  timer.id = nextId_++;
  if (nextId_ <= 0) nextId_ = 1;
  timer.order = nextOrder_++;
  const std::int32_t id = timer.id;
  timers_[id] = std::move(timer);
  return id;
}

Timer* TimerQueue::Find(std::int32_t id) {
  auto it = timers_.find(id);
  return it == timers_.end() ? nullptr : &it->second;
}

std::optional<Timer> TimerQueue::Remove(std::int32_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return std::nullopt;
  Timer out = std::move(it->second);
  timers_.erase(it);
  return out;
}

std::vector<std::int32_t> TimerQueue::Due(double now) const {
  std::vector<std::pair<std::pair<double, std::uint64_t>, std::int32_t>> due;
  for (const auto& [id, t] : timers_) {
    if (t.due <= now) due.push_back({{t.due, t.order}, id});
  }
  // Pairs compare by due time, then order: (5.0, 1) comes before (5.0, 3), whatever their ids.
  std::sort(due.begin(), due.end());
  std::vector<std::int32_t> ids;
  ids.reserve(due.size());
  for (const auto& entry : due) ids.push_back(entry.second);
  return ids;
}

void TimerQueue::Reschedule(Timer& timer, double now) {
  // Counts from `now`, not the old due time, so missed runs are skipped: interval 1, due 10, run
  // at 13.5 gives 14.5.
  timer.due = now + timer.interval;
  timer.order = nextOrder_++;
}

}  // namespace script::detail
