#pragma once
// The forward-only cursor over one prepared statement. Every access to the
// statement holds the connection's path lock; an operation that fails disposes
// the reader before the error leaves it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/db/sqlite3.h"
#include "src/db/sqlite_statement.h"
#include "src/db/sqlite_value.h"

class SQLiteConnection;
class SQLiteCommand;

class SQLiteReader {
 public:
  // Only commands make readers.
  class Key {
    Key() = default;
    friend class SQLiteCommand;
  };
  SQLiteReader(Key, std::shared_ptr<SQLiteConnection> conn, SQLiteStatement stmt);
  // The final drop finalizes a statement that was never disposed.
  virtual ~SQLiteReader();
  SQLiteReader(const SQLiteReader&) = delete;
  SQLiteReader& operator=(const SQLiteReader&) = delete;

  // Steps to the next row. Any result but a row (the end, Busy, an error)
  // gives false. Once the end has been reached every later call gives false
  // without stepping again (another step would run the query anew); after
  // Busy, Locked or an error the next call steps again.
  bool Read();
  // The column read as `targetType` (its own storage class when absent); null
  // for SQL NULL, a negative ordinal, no current row or a disposed reader.
  SQLiteValue GetValue(int32_t ordinal, const std::optional<SQLiteType>& targetType = std::nullopt);
  // GetValue as T; null gives T's default. T is one of the typed getters' types.
  template <typename T>
  T GetValue(int32_t ordinal);

  uint8_t GetByte(int32_t ordinal) { return GetValue<uint8_t>(ordinal); }
  // nullopt for SQL NULL.
  std::optional<Bytes> GetBytes(int32_t ordinal);
  std::optional<std::string> GetString(int32_t ordinal);
  int16_t GetInt16(int32_t ordinal) { return GetValue<int16_t>(ordinal); }
  int32_t GetInt32(int32_t ordinal) { return GetValue<int32_t>(ordinal); }
  int64_t GetInt64(int32_t ordinal) { return GetValue<int64_t>(ordinal); }
  Decimal GetDecimal(int32_t ordinal) { return GetValue<Decimal>(ordinal); }
  bool GetBoolean(int32_t ordinal) { return GetValue<bool>(ordinal); }
  float GetFloat(int32_t ordinal) { return GetValue<float>(ordinal); }
  double GetDouble(int32_t ordinal) { return GetValue<double>(ordinal); }
  DateTime GetDateTime(int32_t ordinal) { return GetValue<DateTime>(ordinal); }
  TimeSpan GetTimeSpan(int32_t ordinal) { return GetValue<TimeSpan>(ordinal); }
  DateTimeOffset GetDateTimeOffset(int32_t ordinal) { return GetValue<DateTimeOffset>(ordinal); }
  Guid GetGuid(int32_t ordinal) { return GetValue<Guid>(ordinal); }

  // The number of result columns (their names are read once and kept).
  int32_t ColumnLength();
  // The first column of exactly that name, or -1.
  int32_t GetOrdinal(const std::string& columnName);
  std::optional<std::string> GetName(int32_t ordinal);
  // The storage class of the current row's column; 0 when disposed or negative.
  SQLite3::ColType GetDBType(int32_t ordinal);
  bool IsDBNull(int32_t ordinal) { return GetDBType(ordinal) == SQLite3::ColType::Null; }

  void Close() { Dispose(); }
  virtual void Dispose();

  // Converts one column; raises NotSupportedError for a type it cannot read
  // and FormatError for a text that does not parse, disposing nothing.
  static SQLiteValue ReadCol(SQLite3::StmtHandle stmt, int32_t index, SQLite3::ColType type,
                             const std::optional<SQLiteType>& targetType);

 private:
  // A column that is not NULL, read as `target`.
  static SQLiteValue Convert(SQLite3::StmtHandle stmt, int32_t index, const SQLiteType& target);
  // Runs `read` on the statement under the path lock; `fallback` when there
  // is no statement or the ordinal is negative. Disposes the reader when
  // `read` raises.
  template <typename T, typename Fn>
  T WithStatement(int32_t ordinal, T fallback, Fn&& read);
  void Finalize();

  std::shared_ptr<SQLiteConnection> conn_;
  SQLiteStatement stmt_;
  bool ended_ = false;
  std::atomic<bool> namesRead_{false};
  std::vector<std::optional<std::string>> columnNames_;
};
