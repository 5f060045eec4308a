#pragma once
// The error the SQLite layer raises for a library result.

#include <stdexcept>
#include <string>

#include "src/db/sqlite3.h"

class SQLiteException : public std::runtime_error {
 public:
  // The library result this error carries.
  const SQLite3::Result Result;

  // The only way to make one.
  [[nodiscard]] static SQLiteException New(SQLite3::Result r, const std::string& message);

 protected:
  SQLiteException(SQLite3::Result r, const std::string& message);
};
