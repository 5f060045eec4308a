#pragma once
// Library calls the layer itself needs beyond the script-visible bindings:
// UTF-8 forms that carry explicit lengths, the close that never leaks a busy
// handle, and the autocommit state that keeps the transaction depth honest.

#include <cstdint>

#include "src/db/sqlite3.h"

namespace sqlite3_internal {

// sqlite3_errmsg: the last error message as UTF-8.
const char* ErrmsgUtf8(SQLite3::DbHandle db);
// sqlite3_bind_text: `n` bytes of UTF-8.
int32_t BindTextUtf8(SQLite3::StmtHandle stmt, int32_t index, const char* val, int32_t n, SQLite3::Destructor free);
// sqlite3_close_v2: closes now, or as soon as the last statement is finalized.
SQLite3::Result CloseV2(SQLite3::DbHandle db);
// sqlite3_get_autocommit: nonzero when no transaction is open.
int32_t GetAutocommit(SQLite3::DbHandle db);

// SQLITE_TRANSIENT: the library copies the bytes during the bind.
inline SQLite3::Destructor Transient() { return reinterpret_cast<SQLite3::Destructor>(static_cast<intptr_t>(-1)); }

}  // namespace sqlite3_internal
