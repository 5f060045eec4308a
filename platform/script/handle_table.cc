/*
 * Freed slot numbers are reused, last in first out, before the table grows.
 */
#include "platform/script/handle_table.h"

namespace script::detail {

std::uint32_t HandleTable::Add(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  if (!free_.empty()) {
    const std::uint32_t slot = free_.back();
    free_.pop_back();
    slots_[slot].Reset(isolate, value);
    return slot;
  }
  slots_.emplace_back(isolate, value);
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

void HandleTable::Release(std::uint32_t slot) {
  // A repeated release stops here; otherwise free_ would hold the slot twice and two later values
  // would share it.
  if (slot >= slots_.size() || slots_[slot].IsEmpty()) return;
  slots_[slot].Reset();
  free_.push_back(slot);
}

void HandleTable::Clear() {
  for (auto& slot : slots_) slot.Reset();
  slots_.clear();
  free_.clear();
}

}  // namespace script::detail
