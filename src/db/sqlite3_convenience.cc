#include "src/db/sqlite3.h"

#include <cstring>

#include "src/db/sqlite3_internal.h"

// The checked forms over the raw bindings: errors raised, native texts and
// blobs copied out.

std::optional<std::string> SQLite3::GetErrmsg(DbHandle db) {
  const char* p = sqlite3_internal::ErrmsgUtf8(db);
  if (p == nullptr) return std::nullopt;
  return std::string(p);
}

std::optional<std::string> SQLite3::ColumnName16(StmtHandle stmt, int32_t index) {
  const char* p = ColumnName(stmt, index);
  if (p == nullptr) return std::nullopt;
  return std::string(p);
}

std::optional<std::string> SQLite3::ColumnString(StmtHandle stmt, int32_t index) {
  // The text pointer first: reading the length before it may convert twice.
  const char* p = ColumnText(stmt, index);
  if (p == nullptr) return std::nullopt;
  return std::string(p, static_cast<size_t>(ColumnBytes(stmt, index)));
}

std::vector<uint8_t> SQLite3::ColumnByteArray(StmtHandle stmt, int32_t index) {
  const int32_t n = ColumnBytes(stmt, index);
  std::vector<uint8_t> bytes(n > 0 ? static_cast<size_t>(n) : 0);
  if (n >= 1) {
    const uint8_t* p = ColumnBlob(stmt, index);
    if (p != nullptr) std::memcpy(bytes.data(), p, bytes.size());
  }
  return bytes;
}
