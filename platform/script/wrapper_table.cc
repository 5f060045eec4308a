#include "platform/script/wrapper_table.h"

#include "platform/script/env_state.h"

namespace script::detail {

namespace {

void OnWrapperCollected(const v8::WeakCallbackInfo<ObjectHolder>& info) {
  ObjectHolder* holder = info.GetParameter();
  holder->state->Collected(holder);
}

}  // namespace

std::pair<ObjectHolder*, bool> WrapperTable::FindOrFile(const HolderKey& key, std::shared_ptr<void>&& owner,
                                                        EnvState* state) {
  if (2 * (size_ + 1) > slots_.size()) Grow();
  const std::size_t i = Probe(key);
  if (slots_[i].holder) {
    ObjectHolder& h = *slots_[i].holder;
    if (h.object) return {&h, false};
    // Its wrapper was collected and it waits to be forgotten: the new one takes it.
    h.object = std::move(owner);
    h.state = state;
    return {&h, true};
  }
  slots_[i].key = key;
  if (spare_.empty()) {
    slots_[i].holder = std::make_unique<ObjectHolder>(ObjectHolder{std::move(owner), key.ptr, key.cls, state, {}});
  } else {
    slots_[i].holder = std::move(spare_.back());
    spare_.pop_back();
    ObjectHolder& h = *slots_[i].holder;
    h.object = std::move(owner);
    h.ptr = key.ptr;
    h.cls = key.cls;
    h.state = state;
  }
  ++size_;
  return {slots_[i].holder.get(), true};
}

void WrapperTable::Keep(v8::Isolate* isolate, ObjectHolder& holder, v8::Local<v8::Object> wrapper) {
  holder.handle.Reset(isolate, wrapper);
  holder.handle.SetWeak(&holder, &OnWrapperCollected, v8::WeakCallbackType::kParameter);
}

void WrapperTable::Collected(ObjectHolder* holder) {
  holder->handle.Reset();
  drops_.push_back(std::move(holder->object));
  collected_.push_back(holder->key());
}

void WrapperTable::EraseCollected() {
  // Each erase misses the cache for its slot: fetch a few ahead.
  constexpr std::size_t kAhead = 8;
  for (std::size_t n = 0; n < collected_.size(); ++n) {
    if (n + kAhead < collected_.size()) __builtin_prefetch(&slots_[Home(collected_[n + kAhead])], 1);
    Erase(collected_[n], /*onlyCollected=*/true);
  }
  collected_.clear();
}

void WrapperTable::Erase(const HolderKey& key, bool onlyCollected) {
  if (slots_.empty()) return;
  std::size_t i = Probe(key);
  if (!slots_[i].holder) return;
  if (onlyCollected && slots_[i].holder->object) return;  // taken over by a new wrapper
  std::unique_ptr<ObjectHolder> holder = std::move(slots_[i].holder);
  slots_[i] = Slot{};
  --size_;
  holder->handle.Reset();
  std::shared_ptr<void> object = std::move(holder->object);  // a forgotten holder's object goes last
  if (spare_.size() < slots_.size() / 2) spare_.push_back(std::move(holder));
  // Close the gap: each later slot of the run whose home lies at or before
  // the gap (cyclically) moves into it, so no lookup's run is broken.
  for (std::size_t j = Next(i); slots_[j].holder; j = Next(j)) {
    const std::size_t home = Home(slots_[j].key);
    const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (!movable) continue;
    slots_[i] = std::exchange(slots_[j], Slot{});
    i = j;
  }
}

void WrapperTable::Grow() {
  const std::size_t capacity = slots_.empty() ? 256 : slots_.size() * 2;
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
  for (Slot& s : old) {
    if (s.holder) slots_[Probe(s.key)] = std::move(s);
  }
}

bool WrapperTable::DrainDrops() {
  EraseCollected();
  if (drops_.empty()) return false;
  // Dropping may run host destructors that release more script values or
  // even collect more wrappers; take the list first.
  while (!drops_.empty()) {
    std::vector<std::shared_ptr<void>> batch;
    batch.swap(drops_);
    batch.clear();
  }
  return true;
}

bool WrapperTable::AnyHeldOnlyByWrapper() const {
  for (const Slot& s : slots_) {
    if (s.holder && s.holder->object.use_count() == 1) return true;
  }
  return false;
}

std::vector<std::shared_ptr<void>> WrapperTable::Clear() {
  std::vector<std::shared_ptr<void>> owned;
  for (Slot& s : slots_) {
    if (!s.holder) continue;
    s.holder->handle.Reset();
    owned.push_back(std::move(s.holder->object));
  }
  slots_.clear();
  size_ = 0;
  spare_.clear();
  collected_.clear();
  for (auto& drop : drops_) owned.push_back(std::move(drop));
  drops_.clear();
  return owned;
}

}  // namespace script::detail
