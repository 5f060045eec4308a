#pragma once
// A prepared statement the layer owns. It is finalized when its owner drops
// or resets it; the owner holds the connection's path lock around that, as
// around every other use. Raw statement handles exist only where scripts
// drive the library themselves.

#include <memory>

#include "src/db/sqlite3.h"

struct SQLiteStatementFinalizer {
  // The library's result is ignored: the statement is gone either way.
  void operator()(SQLite3::StmtHandle stmt) const noexcept;
};

using SQLiteStatement = std::unique_ptr<sqlite3_stmt, SQLiteStatementFinalizer>;
