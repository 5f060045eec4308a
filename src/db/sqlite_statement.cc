#include "src/db/sqlite_statement.h"

void SQLiteStatementFinalizer::operator()(SQLite3::StmtHandle stmt) const noexcept {
  try {
    SQLite3::Finalize(stmt);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a finalize that cannot load has nothing to release
  }
}
