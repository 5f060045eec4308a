/*
 * Builds the error from a library result and a message, keeping both unchanged.
 */
#include "src/db/sqlite_exception.h"

SQLiteException::SQLiteException(SQLite3::Result r, const std::string& message)
    : std::runtime_error(message), Result(r) {}

SQLiteException SQLiteException::New(SQLite3::Result r, const std::string& message) {
  return SQLiteException(r, message);
}
