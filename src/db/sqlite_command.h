#pragma once
// One SQL text and the values to bind to it, for one connection. Each
// execution prepares the text afresh under the connection's path lock, binds,
// steps and finalizes, or hands the open statement to a reader.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/db/sqlite3.h"
#include "src/db/sqlite_statement.h"
#include "src/db/sqlite_value.h"

class SQLiteConnection;
class SQLiteReader;

class SQLiteCommand {
 public:
  // Does not check that the connection is open: executing on a closed one
  // raises SQLiteException (Misuse).
  explicit SQLiteCommand(std::shared_ptr<SQLiteConnection> conn);

  std::string CommandText;

  // A value for the parameter the SQL text names so (prefix included: ":id").
  void Bind(const std::string& name, SQLiteValue val);
  // A value for the next positional parameter.
  void Bind(SQLiteValue val);
  void ClearBind();

  // The change count; SQLiteException for any step result but Done.
  int32_t ExecuteNonQuery();
  // The first column of the first row read as `type` (its own storage class
  // when absent), or null when there is no row. A text without a statement
  // raises SQLiteException (Misuse).
  SQLiteValue ExecuteScalar(const std::optional<SQLiteType>& type);
  // The same cast to T: nullopt for null, std::bad_variant_access for another type.
  template <typename T>
  std::optional<T> ExecuteScalar() {
    SQLiteValue v = ExecuteScalar(SQLiteTypeOf<T>::Get());
    if (IsNull(v)) return std::nullopt;
    return std::get<T>(std::move(v));
  }
  // A reader that owns the prepared statement; no row has been stepped yet.
  std::shared_ptr<SQLiteReader> ExecuteReader();

  // Binds one value at a parameter number; the library's result is ignored.
  static void BindParameter(SQLite3::StmtHandle stmt, int32_t index, const SQLiteValue& value);

 private:
  struct Binding {
    std::optional<std::string> Name;
    SQLiteValue Value;
    int32_t Index = 0;
  };

  friend class SQLiteConnection;
  void Reserve(size_t n) { bindings_.reserve(bindings_.size() + n); }
  // Null (no statement) for a text that holds no SQL.
  SQLiteStatement Prepare();
  void BindAll(SQLite3::StmtHandle stmt);

  std::shared_ptr<SQLiteConnection> conn_;
  std::vector<Binding> bindings_;
};
