#pragma once
// The wrappers of one environment: one per host object and bound class while
// the script can reach it, each holding the object's shared handle, and the
// handles of collected wrappers waiting for their final drop. Used on the
// environment's thread only.

#include <v8.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/script/class_info.h"

namespace script::detail {

struct HolderKey {
  void* ptr;
  const ClassInfo* cls;
  bool operator==(const HolderKey&) const = default;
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
  WrapperTable() = default;
  WrapperTable(const WrapperTable&) = delete;
  WrapperTable& operator=(const WrapperTable&) = delete;

  // The holder filed under `key`, or null.
  [[nodiscard]] ObjectHolder* Find(const HolderKey& key) const {
    if (slots_.empty()) return nullptr;
    const Slot& s = slots_[Probe(key)];
    return s.holder && s.holder->object ? s.holder.get() : nullptr;  // not one collected
  }
  // The holder filed under `key`, and whether it was filed just now for
  // `owner` (its wrapper still to be made and kept, or the holder forgotten).
  // `owner` is moved from only when the holder is filed.
  std::pair<ObjectHolder*, bool> FindOrFile(const HolderKey& key, std::shared_ptr<void>&& owner, EnvState* state);
  // Makes `wrapper` the weak handle of a holder just filed.
  static void Keep(v8::Isolate* isolate, ObjectHolder& holder, v8::Local<v8::Object> wrapper);
  // Forgets a holder filed just now whose wrapper could not be made.
  void Forget(ObjectHolder* holder) { Erase(holder->key()); }
  // V8 collected the holder's wrapper: its host object waits for DrainDrops,
  // the holder for EraseCollected.
  void Collected(ObjectHolder* holder);
  // Forgets the holders of wrappers collected since the last call, all at
  // once: one collection ends thousands, and their slots are fetched ahead.
  void EraseCollected();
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
  // An open-addressed table probed linearly: a lookup reads one run of
  // adjacent slots, each with its key in place, rather than a chain of nodes
  // spread over the heap. A busy game keeps tens of thousands of wrappers
  // waiting for collection, so that difference is a cache miss or two on
  // every wrapper made and every wrapper collected. Holders live apart, so
  // their addresses (which V8 and the wrappers hold) never move.
  struct Slot {
    HolderKey key{nullptr, nullptr};
    std::unique_ptr<ObjectHolder> holder;  // null: an empty slot
  };

  // Where a key's run starts. Objects made one after another lie close
  // together in memory and their wrappers are collected in the order they
  // were made, so the slot keeps the address's place within its 4 KiB page
  // (two heap objects are at least 32 bytes apart, so a page's objects fill
  // at most half of its 256 slots) and only the page, mixed with the class,
  // is scattered: consecutive objects share cache lines of the table, and
  // the slots stay spread over the table as a whole.
  [[nodiscard]] std::size_t Home(const HolderKey& key) const {
    const auto address = reinterpret_cast<std::uintptr_t>(key.ptr);
    std::uint64_t page = (address >> 12) ^ (reinterpret_cast<std::uintptr_t>(key.cls) << 9);
    page ^= page >> 33;
    page *= 0xff51afd7ed558ccdULL;
    page ^= page >> 33;
    return static_cast<std::size_t>((page << 8) | ((address >> 4) & 0xFF)) & (slots_.size() - 1);
  }
  [[nodiscard]] std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
  // The slot filed under `key`, or the empty slot that ends its run.
  [[nodiscard]] std::size_t Probe(const HolderKey& key) const {
    std::size_t i = Home(key);
    while (slots_[i].holder && slots_[i].key != key) i = Next(i);
    return i;
  }
  // Forgets the holder filed under `key` (with `onlyCollected`, only one
  // whose wrapper was collected).
  void Erase(const HolderKey& key, bool onlyCollected = false);
  void Grow();

  std::vector<Slot> slots_;  // empty, or a power of two in size (at least 256), at most half full
  std::size_t size_ = 0;
  // Holders of collected wrappers, emptied for the next ones: a busy script
  // makes and drops wrappers by the ten thousand between collections. At
  // most as many as the table was last sized for.
  std::vector<std::unique_ptr<ObjectHolder>> spare_;
  // Keys of holders whose wrappers were collected, still filed (without
  // their object) until EraseCollected; a new wrapper for the same key
  // takes such a holder over.
  std::vector<HolderKey> collected_;
  std::vector<std::shared_ptr<void>> drops_;
};

}  // namespace script::detail
