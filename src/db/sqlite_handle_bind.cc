// Script binding of SQLiteHandle: database and statement handles reach
// scripts as opaque objects that only this layer makes.
#include "platform/script/bind.h"
#include "src/db/sqlite_handle.h"

namespace {

const script::Registration kSQLiteHandle([] { script::Class<SQLiteHandle>("SQLiteHandle"); });

}  // namespace
