/*
 * Defines the open flags as a scoped enum, plus the bit operators such an enum lacks.
 */
#pragma once
// The flags of the library's open call; every bit goes to the library unchanged.

#include <cstdint>

enum class SQLiteOpenFlags : int32_t {
  ReadOnly = 1,
  ReadWrite = 2,
  Create = 4,
  NoMutex = 0x8000,
  FullMutex = 0x10000,
  SharedCache = 0x20000,
  PrivateCache = 0x40000,
  ProtectionComplete = 0x100000,
  ProtectionCompleteUnlessOpen = 0x200000,
  // Equals ProtectionComplete | ProtectionCompleteUnlessOpen (0x100000 | 0x200000), so a nonzero
  // `&` with it does not prove this value.
  ProtectionCompleteUntilFirstUserAuthentication = 0x300000,
  ProtectionNone = 0x400000,
};

constexpr SQLiteOpenFlags operator|(SQLiteOpenFlags a, SQLiteOpenFlags b) {
  return static_cast<SQLiteOpenFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr SQLiteOpenFlags operator&(SQLiteOpenFlags a, SQLiteOpenFlags b) {
  return static_cast<SQLiteOpenFlags>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
