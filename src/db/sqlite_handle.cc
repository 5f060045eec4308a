/*
 * Keeps one process-wide table from native address to kind, owner and serial, and answers from it
 * whether a handle still names a live object. Registering writes a fresh serial into both the
 * table and the returned handle, and a later lookup compares the two under the table's mutex.
 * Handles are therefore plain values that nobody has to update when their object goes away.
 */
#include "src/db/sqlite_handle.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Entry {
  SQLiteHandle::Kind kind;
  SQLiteHandle::Owner owner;
  uint64_t serial;
};

// Serials are never reused, so a handle of a closed object stays stale even
// when the library hands out the same address again.
struct Registry {
  std::mutex mutex;
  std::unordered_map<const void*, Entry> entries;
  uint64_t nextSerial = 1;
};

Registry& Handles() {
  static Registry registry;
  return registry;
}

}  // namespace

SQLiteHandle SQLiteHandle::Register(const void* pointer, Kind kind, Owner owner) {
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  const uint64_t serial = r.nextSerial++;
  // Overwrites an entry left at this address: if serial 5 stood here and 9 is written, handles
  // carrying 5 stop matching.
  r.entries[pointer] = Entry{kind, owner, serial};
  return SQLiteHandle(pointer, kind, serial);
}

void SQLiteHandle::Unregister(const void* pointer) {
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries.erase(pointer);
}

std::optional<SQLiteHandle> SQLiteHandle::Of(const void* pointer, Kind kind) {
  if (pointer == nullptr) return std::nullopt;
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.entries.find(pointer);
  if (it == r.entries.end() || it->second.kind != kind) return std::nullopt;
  return SQLiteHandle(pointer, kind, it->second.serial);
}

size_t SQLiteHandle::LiveCount() {
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.entries.size();
}

const void* SQLiteHandle::Live(bool scriptOwned) const {
  Registry& r = Handles();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.entries.find(pointer_);
  if (it == r.entries.end() || it->second.serial != serial_ || it->second.kind != kind_) return nullptr;
  if (scriptOwned && it->second.owner != Owner::Script) return nullptr;
  // The mutex covers only the lookup; the caller has to keep the object open while it uses the
  // pointer.
  return pointer_;
}

SQLite3::DbHandle SQLiteHandle::LiveDatabase(bool scriptOwned) const {
  if (kind_ != Kind::Database) return nullptr;
  return static_cast<SQLite3::DbHandle>(const_cast<void*>(Live(scriptOwned)));
}

SQLite3::StmtHandle SQLiteHandle::LiveStatement(bool scriptOwned) const {
  if (kind_ != Kind::Statement) return nullptr;
  return static_cast<SQLite3::StmtHandle>(const_cast<void*>(Live(scriptOwned)));
}
