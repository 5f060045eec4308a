#pragma once
// The wrappers of one environment: one per host object and bound class while
// the script can reach it, each holding the object's shared handle, and the
// handles of collected wrappers waiting for their final drop. Used on the
// environment's thread only.

#include <v8.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/script/class_info.h"

namespace script::detail {

struct HolderKey {
  void* ptr;
  const ClassInfo* cls;
  bool operator==(const HolderKey&) const = default;
};
struct HolderKeyHash {
  std::size_t operator()(const HolderKey& k) const {
    // Heap addresses share their low bits: mix before bucketing.
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.ptr) ^ (reinterpret_cast<std::uintptr_t>(k.cls) << 7);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
  }
};

// Keeps a host object alive while its wrapper lives.
struct ObjectHolder {
  std::shared_ptr<void> object;
  void* ptr;
  const ClassInfo* cls;
  EnvState* state;
  v8::Global<v8::Object> handle;  // weak
  [[nodiscard]] HolderKey key() const { return {ptr, cls}; }
};

class WrapperTable {
 public:
  // The holder filed under `key`, or null.
  [[nodiscard]] ObjectHolder* Find(const HolderKey& key) const {
    auto it = holders_.find(key);
    return it == holders_.end() ? nullptr : const_cast<ObjectHolder*>(&it->second);
  }
  // The holder filed under `key`, and whether it was filed just now for
  // `owner` (its wrapper still to be made and kept, or the holder forgotten).
  // Holders live in the table's own nodes: a new wrapper costs one
  // allocation and one lookup.
  std::pair<ObjectHolder*, bool> FindOrFile(const HolderKey& key, const std::shared_ptr<void>& owner, EnvState* state);
  // Makes `wrapper` the weak handle of a holder just filed.
  static void Keep(v8::Isolate* isolate, ObjectHolder& holder, v8::Local<v8::Object> wrapper);
  // Forgets a holder filed just now whose wrapper could not be made.
  void Forget(ObjectHolder* holder) { holders_.erase(holder->key()); }
  // V8 collected the holder's wrapper: forget it; its host object waits for DrainDrops.
  void Collected(ObjectHolder* holder);
  // The final drops of collected wrappers; false when there was none.
  bool DrainDrops();
  [[nodiscard]] bool HasDrops() const { return !drops_.empty(); }
  // Whether some host object is held by its wrapper alone, so that a
  // collection could end it; while none is, a collection drops nothing.
  [[nodiscard]] bool AnyHeldOnlyByWrapper() const;
  // Forgets every wrapper (scopes entered) and hands back the host objects,
  // so the caller chooses when their destructors run.
  [[nodiscard]] std::vector<std::shared_ptr<void>> Clear();

 private:
  std::unordered_map<HolderKey, ObjectHolder, HolderKeyHash> holders_;
  std::vector<std::shared_ptr<void>> drops_;
};

}  // namespace script::detail
