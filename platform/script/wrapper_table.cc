#include "platform/script/wrapper_table.h"

#include "platform/script/env_state.h"

namespace script::detail {

namespace {

void OnWrapperCollected(const v8::WeakCallbackInfo<ObjectHolder>& info) {
  ObjectHolder* holder = info.GetParameter();
  holder->state->Collected(holder);
}

}  // namespace

std::pair<ObjectHolder*, bool> WrapperTable::FindOrFile(const HolderKey& key, const std::shared_ptr<void>& owner,
                                                        EnvState* state) {
  auto [it, filed] = holders_.try_emplace(key);
  if (filed) it->second = ObjectHolder{owner, key.ptr, key.cls, state, {}};
  return {&it->second, filed};
}

void WrapperTable::Keep(v8::Isolate* isolate, ObjectHolder& holder, v8::Local<v8::Object> wrapper) {
  holder.handle.Reset(isolate, wrapper);
  holder.handle.SetWeak(&holder, &OnWrapperCollected, v8::WeakCallbackType::kParameter);
}

void WrapperTable::Collected(ObjectHolder* holder) {
  holder->handle.Reset();
  drops_.push_back(std::move(holder->object));
  holders_.erase(holder->key());  // ends *holder
}

bool WrapperTable::DrainDrops() {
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
  for (const auto& [key, holder] : holders_) {
    if (holder.object.use_count() == 1) return true;
  }
  return false;
}

std::vector<std::shared_ptr<void>> WrapperTable::Clear() {
  std::vector<std::shared_ptr<void>> owned;
  for (auto& [key, holder] : holders_) {
    holder.handle.Reset();
    owned.push_back(std::move(holder.object));
  }
  holders_.clear();
  for (auto& drop : drops_) owned.push_back(std::move(drop));
  drops_.clear();
  return owned;
}

}  // namespace script::detail
