/*
 * Runs a command's text in three ways: for a change count, for a single value, or through a
 * reader. Each way takes the path lock first and then calls Prepare, which compiles CommandText
 * and lets BindAll attach the stored values in the order they were added. The values stay in the
 * command after a run, so the next execution binds them again until ClearBind. Error text and
 * change counts belong to the shared handle, so they are read before the lock is released.
 */
#include "src/db/sqlite_command.h"

#include <mutex>
#include <type_traits>

#include "src/db/db_errors.h"
#include "src/db/sqlite3_internal.h"
#include "src/db/sqlite_connection.h"
#include "src/db/sqlite_exception.h"
#include "src/db/sqlite_reader.h"

namespace {

using Stmt = SQLite3::StmtHandle;

// The bytes are copied during the bind, so a temporary such as the result of DateTime::ToString
// may end right after this call.
void BindText(Stmt stmt, int32_t index, const std::string& text) {
  // An explicit length keeps a U+0000 inside the text.
  sqlite3_internal::BindTextUtf8(stmt, index, text.data(), static_cast<int32_t>(text.size()),
                                 sqlite3_internal::Transient());
}

// The value's type name as the error message gives it.
std::string TypeName(const SQLiteValue& value) {
  if (const auto* u = std::get_if<UnsupportedValue>(&value)) return u->typeName;
  return "value";
}

}  // namespace

// A null connection is not refused here, and each execution dereferences it; the script
// constructor checks for it, C++ callers must do so themselves.
SQLiteCommand::SQLiteCommand(std::shared_ptr<SQLiteConnection> conn) : conn_(std::move(conn)) {}

// The index 0 is a placeholder until BindAll looks the name up in the prepared statement.
void SQLiteCommand::Bind(const std::string& name, SQLiteValue val) {
  bindings_.push_back(Binding{name, std::move(val), 0});
}

void SQLiteCommand::Bind(SQLiteValue val) { bindings_.push_back(Binding{std::nullopt, std::move(val), 0}); }

// Bind only appends, so new values for a second run need this first: with two values already
// stored, the next positional one would go to parameter 3 instead of 1.
void SQLiteCommand::ClearBind() { bindings_.clear(); }

// The branch is picked at compile time by the exact alternative held. A new alternative of
// SQLiteValue without a branch stops the build at the static_assert.
void SQLiteCommand::BindParameter(Stmt stmt, int32_t index, const SQLiteValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          SQLite3::BindNull(stmt, index);
        } else if constexpr (std::is_same_v<T, int32_t>) {
          SQLite3::BindInt(stmt, index, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          BindText(stmt, index, v);
        } else if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> ||
                             std::is_same_v<T, int8_t> || std::is_same_v<T, int16_t>) {
          SQLite3::BindInt(stmt, index, static_cast<int32_t>(v));
        } else if constexpr (std::is_same_v<T, bool>) {
          SQLite3::BindInt(stmt, index, v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t>) {
          // uint32_t takes the 64-bit path because its upper half does not fit int32_t: 4294967295
          // would be stored as -1.
          SQLite3::BindInt64(stmt, index, static_cast<int64_t>(v));
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          SQLite3::BindDouble(stmt, index, static_cast<double>(v));
        } else if constexpr (std::is_same_v<T, Decimal>) {
          // Stored as floating point, so digits beyond a double's precision are lost.
          SQLite3::BindDouble(stmt, index, v.ToDouble());
        } else if constexpr (std::is_same_v<T, TimeSpan>) {
          SQLite3::BindInt64(stmt, index, v.Ticks());
        } else if constexpr (std::is_same_v<T, DateTime>) {
          BindText(stmt, index, v.ToString());
        } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
          // Only the instant is kept, not the offset: two values for the same moment in different
          // zones store the same number. DateTime above is stored as text instead.
          SQLite3::BindInt64(stmt, index, v.UtcTicks());
        } else if constexpr (std::is_same_v<T, EnumValue>) {
          SQLite3::BindInt(stmt, index, static_cast<int32_t>(v.value));
        } else if constexpr (std::is_same_v<T, Bytes>) {
          // data() of an empty vector may be null, which would bind NULL: an empty blob stays a blob.
          static constexpr uint8_t kEmpty = 0;
          SQLite3::BindBlob(stmt, index, v.empty() ? &kEmpty : v.data(), static_cast<int32_t>(v.size()),
                            sqlite3_internal::Transient());
        } else if constexpr (std::is_same_v<T, Guid>) {
          BindText(stmt, index, v.ToString());
        } else {
          static_assert(std::is_same_v<T, UnsupportedValue>);
          throw NotSupportedError("Cannot store type: " + TypeName(value));
        }
      },
      value);
}

// Parameter numbers start at 1, and only unnamed values advance the counter: for the bindings 5,
// ":id", 7 the 5 goes to 1, the 7 to 2, and ":id" wherever the text puts that name.
void SQLiteCommand::BindAll(Stmt stmt) {
  int32_t next = 1;
  for (Binding& b : bindings_) {
    b.Index = b.Name ? SQLite3::BindParameterIndex(stmt, b.Name->c_str()) : next++;
    BindParameter(stmt, b.Index, b.Value);
  }
}

SQLiteStatement SQLiteCommand::Prepare() {
  // The library would answer a missing handle with its out-of-memory text.
  const SQLite3::DbHandle db = conn_->Handle();
  if (db == SQLiteConnection::NullHandle) {
    throw SQLiteException::New(SQLite3::Result::Misuse, "Cannot execute a command on a closed database");
  }
  SQLiteStatement stmt(SQLite3::Prepare2(db, CommandText));
  BindAll(stmt.get());
  return stmt;
}

int32_t SQLiteCommand::ExecuteNonQuery() {
  SQLite3::Result r;
  int32_t count = 0;
  std::string message;
  {
    std::lock_guard<SQLiteConnection::PathLock> lock(*conn_->SyncObject());
    SQLiteStatement stmt = Prepare();
    // A single step must finish the statement. A query that yields a row ends as Row and is raised
    // below as an exception with the message "Row".
    r = SQLite3::Step(stmt.get());
    stmt.reset();
    const SQLite3::DbHandle db = conn_->Handle();
    if (r == SQLite3::Result::Done) {
      // The library counts for the latest insert, update or delete on the handle, so after a
      // statement such as create index this is still the count of an earlier one.
      count = SQLite3::Changes(db);
    } else if (r == SQLite3::Result::Error) {
      message = SQLite3::GetErrmsg(db).value_or("");
    } else if (r == SQLite3::Result::Constraint) {
      // Only a not-null violation carries the library's text; a unique or foreign key violation
      // reports plain "Constraint".
      message = SQLite3::ExtendedErrCode(db) == SQLite3::ExtendedResult::ConstraintNotNull
                    ? SQLite3::GetErrmsg(db).value_or("")
                    : "Constraint";
    }
  }
  // Runs after the lock is released; count and message were copied out above, so other threads
  // cannot change them.
  switch (r) {
    case SQLite3::Result::Done: return count;
    case SQLite3::Result::Error:
    case SQLite3::Result::Constraint: throw SQLiteException::New(r, message);
    default: throw SQLiteException::New(r, SQLite3::ResultName(r));
  }
}

SQLiteValue SQLiteCommand::ExecuteScalar(const std::optional<SQLiteType>& type) {
  // Declared before the statement, so the statement is destroyed first, while the lock is still
  // held.
  std::lock_guard<SQLiteConnection::PathLock> lock(*conn_->SyncObject());
  SQLiteStatement stmt = Prepare();
  // Stepping no statement is the library's Misuse, and its message would
  // still be "not an error".
  if (!stmt) throw SQLiteException::New(SQLite3::Result::Misuse, "The command text holds no SQL statement");
  const SQLite3::Result r = SQLite3::Step(stmt.get());
  // The value is read while the statement still stands on its row; further rows are never stepped.
  if (r == SQLite3::Result::Row) return SQLiteReader::ReadCol(stmt.get(), 0, SQLite3::ColumnType(stmt.get(), 0), type);
  if (r != SQLite3::Result::Done) throw SQLiteException::New(r, SQLite3::GetErrmsg(conn_->Handle()).value_or(""));
  return {};
}

std::shared_ptr<SQLiteReader> SQLiteCommand::ExecuteReader() {
  std::lock_guard<SQLiteConnection::PathLock> lock(*conn_->SyncObject());
  // The guard ends on return, but the reader receives the connection along with the statement and
  // so keeps it alive.
  return std::make_shared<SQLiteReader>(SQLiteReader::Key(), conn_, Prepare());
}
