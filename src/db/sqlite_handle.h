#pragma once
// Native handles as scripts hold them. Every database or statement handle that
// reaches a script is registered here while it is live; a handle coming back
// from a script is looked up before it reaches the library, so a stale or
// made-up one is refused instead of crashing the host. The layer's own
// statements never reach scripts and are not registered.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/db/sqlite3.h"

class SQLiteHandle {
 public:
  enum class Kind : uint8_t { Database, Statement };
  // Who closes the native object: a script through the raw bindings, or a
  // connection of the layer.
  enum class Owner : uint8_t { Script, Layer };

  // Registers a live pointer (replacing any earlier registration of the same
  // address) and returns its handle.
  static SQLiteHandle Register(const void* pointer, Kind kind, Owner owner);
  // Forgets a pointer; its handles go stale.
  static void Unregister(const void* pointer);
  // The handle of a registered pointer; nullopt for null or an unregistered one.
  [[nodiscard]] static std::optional<SQLiteHandle> Of(const void* pointer, Kind kind);
  // How many pointers are registered (the library may only shut down at 0).
  [[nodiscard]] static size_t LiveCount();

  [[nodiscard]] Kind GetKind() const { return kind_; }
  // The native pointer while this very registration is live, else null. With
  // `scriptOwned`, also null when the layer owns the object.
  [[nodiscard]] SQLite3::DbHandle LiveDatabase(bool scriptOwned = false) const;
  [[nodiscard]] SQLite3::StmtHandle LiveStatement(bool scriptOwned = false) const;

  bool operator==(const SQLiteHandle&) const = default;

 private:
  SQLiteHandle(const void* pointer, Kind kind, uint64_t serial) : pointer_(pointer), kind_(kind), serial_(serial) {}
  [[nodiscard]] const void* Live(bool scriptOwned) const;

  const void* pointer_;
  Kind kind_;
  uint64_t serial_;
};
