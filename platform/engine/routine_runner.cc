/*
 * Runs routines step by step and decides when each is due again. Start lists an entry and runs its
 * first step through Advance, which records what the routine waits for; the three passes pick out
 * the due entries through Resume and advance them again. Stopping only marks an entry and takes it
 * out of its owner's list, and a later pass removes it from the main list.
 */
#include "platform/engine/routine_runner.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace engine {

RoutineId RoutineRunner::Start(const std::shared_ptr<Component>& owner, std::shared_ptr<Routine> routine) {
  auto entry = std::make_shared<Entry>();
  entry->id = next_id_++;
  entry->owner = owner;
  // Serves only as a map key and is never dereferenced, so lookups still work after the owner has
  // gone.
  entry->key = owner.get();
  entry->routine = std::move(routine);
  // Listed before its first step, so a StopAllRoutines inside that step sees it.
  entries_.push_back(entry);
  by_owner_[entry->key].push_back(entry);
  // Done at once: dropped now when nothing was started after it, else by the next pass.
  if (!Advance(*entry) && entries_.back() == entry) entries_.pop_back();
  return entry->id;
}

bool RoutineRunner::Advance(Entry& e) {
  auto owner = e.owner.lock();
  // While this is set, passes skip the entry and Retire leaves the routine object in place.
  e.running = true;
  bool more = false;
  YieldInstruction next;
  try {
    more = e.routine->MoveNext();
    if (more) next = e.routine->Current();
  } catch (const std::exception& ex) {
    engine_.ReportException(*owner, "routine", ex);
    more = false;
  } catch (...) {
    engine_.ReportException(*owner, "routine", "unknown exception");
    more = false;
  }
  e.running = false;
  // For a routine stopped from within its own step, this second Retire releases the routine object
  // that the first had to keep.
  if (!more || e.stopped) {
    Retire(e);
    return false;
  }
  e.wait = next.kind;
  e.resume_frame = engine_.time_.frameCount + 1;
  e.resume_time_ns = engine_.time_ns_;
  // A zero, negative or non-finite wait becomes a wait for the next frame. Waiting 0.5 s from
  // 2000000000 ns gives 2500000000 ns.
  if (next.kind == YieldInstruction::Kind::WaitForSeconds && next.seconds > 0 && std::isfinite(next.seconds)) {
    e.resume_time_ns += std::llround(next.seconds * 1e9);
  }
  // The pass under way (if any) is already counted: the routine waits for the next one.
  if (next.kind == YieldInstruction::Kind::WaitForFixedUpdate) e.resume_pass = fixed_passes_ + 1;
  if (next.kind == YieldInstruction::Kind::WaitForEndOfFrame) e.resume_pass = end_of_frame_passes_ + 1;
  return true;
}

void RoutineRunner::Retire(Entry& e) {
  // Releasing the routine during its own MoveNext would destroy the object whose code is running.
  if (!e.running) e.routine.reset();
  if (e.stopped) return;
  e.stopped = true;
  const auto it = by_owner_.find(e.key);
  if (it == by_owner_.end()) return;
  std::erase_if(it->second, [&](const std::shared_ptr<Entry>& x) { return x.get() == &e; });
  if (it->second.empty()) by_owner_.erase(it);
}

void RoutineRunner::Stop(const Component* owner, RoutineId id) {
  const auto it = by_owner_.find(owner);
  if (it == by_owner_.end()) return;
  // A copy, because Retire erases from the owner's list and may remove the map entry.
  const auto list = it->second;
  for (const auto& e : list) {
    if (e->id == id) Retire(*e);
  }
}

void RoutineRunner::StopAll(const Component* owner) {
  const auto it = by_owner_.find(owner);
  if (it == by_owner_.end()) return;
  const auto list = std::move(it->second);
  by_owner_.erase(it);
  for (const auto& e : list) Retire(*e);
}

template <class Due>
void RoutineRunner::Resume(Due&& is_due) {
  std::vector<std::shared_ptr<Entry>> due;
  for (const auto& e : entries_) {
    if (!e->stopped && !e->running && is_due(*e)) due.push_back(e);
  }
  for (const auto& e : due) {
    if (e->stopped) continue;  // stopped by an earlier step of this pass
    if (!IsAlive(e->owner.lock())) {
      Retire(*e);
      continue;
    }
    Advance(*e);
  }
  std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->stopped && !e->running; });
}

void RoutineRunner::RunPass() {
  const auto frame = engine_.time_.frameCount;
  const auto now = engine_.time_ns_;
  Resume([&](const Entry& e) {
    // The frame test keeps even a very short wait from resuming in the same frame.
    return (e.wait == YieldInstruction::Kind::NextFrame || e.wait == YieldInstruction::Kind::WaitForSeconds) &&
           e.resume_frame <= frame && e.resume_time_ns <= now;
  });
}

void RoutineRunner::RunFixedPass() {
  // Counted up before resuming: a routine that yielded at count 3 waits for pass 4 and runs now,
  // while one that yields during pass 4 waits for 5.
  const auto pass = ++fixed_passes_;
  Resume([&](const Entry& e) { return e.wait == YieldInstruction::Kind::WaitForFixedUpdate && e.resume_pass <= pass; });
}

void RoutineRunner::RunEndOfFramePass() {
  const auto pass = ++end_of_frame_passes_;
  Resume([&](const Entry& e) { return e.wait == YieldInstruction::Kind::WaitForEndOfFrame && e.resume_pass <= pass; });
}

// Stopped entries may linger until a pass removes them, so they are left out.
std::size_t RoutineRunner::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const std::shared_ptr<Entry>& e) { return !e->stopped; }));
}

}  // namespace engine
