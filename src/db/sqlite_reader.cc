/*
 * Steps a prepared statement and turns its columns into C++ values. Column reads go through
 * WithStatement, which takes the path lock and checks that the statement still exists; untyped
 * reads go on to ReadCol, typed ones to the library directly or through Convert. On a failure the
 * lock is left first and the reader is then disposed, so later reads give defaults. Column names
 * are loaded once and stay available after the statement is gone.
 */
#include "src/db/sqlite_reader.h"

#include <mutex>
#include <type_traits>

#include "src/db/db_errors.h"
#include "src/db/sqlite_connection.h"

namespace {

using Stmt = SQLite3::StmtHandle;
using Kind = SQLiteType::Kind;

}  // namespace

// `conn` must not be null: even the destructor goes through it to reach the path lock.
SQLiteReader::SQLiteReader(Key, std::shared_ptr<SQLiteConnection> conn, SQLiteStatement stmt)
    : conn_(std::move(conn)), stmt_(std::move(stmt)) {}

// Calls Finalize and not the virtual Dispose, since an override in a derived class can no longer
// run during destruction.
SQLiteReader::~SQLiteReader() { Finalize(); }

void SQLiteReader::Finalize() {
  std::lock_guard<SQLiteConnection::PathLock> lock(*conn_->SyncObject());
  // Resetting an empty pointer does nothing, so Dispose, Close and the destructor may follow one
  // another in any order.
  stmt_.reset();
}

void SQLiteReader::Dispose() { Finalize(); }

bool SQLiteReader::Read() {
  try {
    std::lock_guard<SQLiteConnection::PathLock> lock(*conn_->SyncObject());
    if (stmt_ == nullptr || ended_) return false;
    const SQLite3::Result r = SQLite3::Step(stmt_.get());
    // Stepping past the end would reset the statement and run the query
    // anew, so the end is remembered. Busy and Locked are not an end: once
    // the other holder lets go, the same step succeeds.
    if (r == SQLite3::Result::Done) ended_ = true;
    return r == SQLite3::Result::Row;
  } catch (...) {
    // The guard went out of scope with the try block, so Dispose takes the path lock anew here.
    Dispose();
    throw;
  }
}

// `read` runs with the lock held and must return a copy: a pointer into the row dies with the next
// step or the finalize.
template <typename T, typename Fn>
T SQLiteReader::WithStatement(int32_t ordinal, T fallback, Fn&& read) {
  try {
    std::lock_guard<SQLiteConnection::PathLock> lock(*conn_->SyncObject());
    // Checked under the lock, because another thread may dispose the reader up to that moment.
    if (ordinal < 0 || stmt_ == nullptr) return fallback;
    return read(stmt_.get());
  } catch (...) {
    Dispose();
    throw;
  }
}

SQLiteValue SQLiteReader::GetValue(int32_t ordinal, const std::optional<SQLiteType>& targetType) {
  return WithStatement<SQLiteValue>(ordinal, {}, [ordinal, &targetType](Stmt s) {
    // The storage class is asked before the value is read, since a converting read can change what
    // the library reports for it.
    return ReadCol(s, ordinal, SQLite3::ColumnType(s, ordinal), targetType);
  });
}

// The typed getters read straight into their type: for every number type a
// NULL reads as 0, which is the type's default anyway, and a text reads as a
// null pointer; so the storage class is only asked for when the value cannot tell.
template <typename T>
T SQLiteReader::GetValue(int32_t ordinal) {
  return WithStatement<T>(ordinal, T{}, [ordinal](Stmt s) -> T {
    if constexpr (std::is_same_v<T, int32_t>) {
      return SQLite3::ColumnInt(s, ordinal);
    } else if constexpr (std::is_same_v<T, int64_t>) {
      return SQLite3::ColumnInt64(s, ordinal);
    } else if constexpr (std::is_same_v<T, double>) {
      return SQLite3::ColumnDouble(s, ordinal);
    } else if constexpr (std::is_same_v<T, DateTime> || std::is_same_v<T, Guid>) {
      // Only NULL gives the default value. Text that does not parse raises an error, which
      // disposes the reader on its way through WithStatement.
      const std::optional<std::string> text = SQLite3::ColumnString(s, ordinal);
      return text ? T::Parse(*text) : T{};
    } else {
      // Convert must return exactly T: its Byte case casts to uint8_t because std::get would not
      // find one in a value holding an int32_t.
      return std::get<T>(Convert(s, ordinal, SQLiteTypeOf<T>::Get()));
    }
  });
}

// The template body is visible only here, so a new typed getter needs an instantiation in this
// list or it fails to link.
template int32_t SQLiteReader::GetValue<int32_t>(int32_t);
template int64_t SQLiteReader::GetValue<int64_t>(int32_t);
template double SQLiteReader::GetValue<double>(int32_t);
template uint8_t SQLiteReader::GetValue<uint8_t>(int32_t);
template int8_t SQLiteReader::GetValue<int8_t>(int32_t);
template uint16_t SQLiteReader::GetValue<uint16_t>(int32_t);
template int16_t SQLiteReader::GetValue<int16_t>(int32_t);
template uint32_t SQLiteReader::GetValue<uint32_t>(int32_t);
template bool SQLiteReader::GetValue<bool>(int32_t);
template float SQLiteReader::GetValue<float>(int32_t);
template Decimal SQLiteReader::GetValue<Decimal>(int32_t);
template TimeSpan SQLiteReader::GetValue<TimeSpan>(int32_t);
template DateTime SQLiteReader::GetValue<DateTime>(int32_t);
template DateTimeOffset SQLiteReader::GetValue<DateTimeOffset>(int32_t);
template Guid SQLiteReader::GetValue<Guid>(int32_t);

std::optional<Bytes> SQLiteReader::GetBytes(int32_t ordinal) {
  return WithStatement<std::optional<Bytes>>(ordinal, std::nullopt, [ordinal](Stmt s) -> std::optional<Bytes> {
    // The library turns a number into text for this call, so the integer 12345 gives n = 5 and the
    // bytes of its digits.
    const int32_t n = SQLite3::ColumnBytes(s, ordinal);
    // An empty value is an empty blob or text, or SQL NULL.
    if (n <= 0) {
      if (SQLite3::ColumnType(s, ordinal) == SQLite3::ColType::Null) return std::nullopt;
      return Bytes{};
    }
    const uint8_t* p = SQLite3::ColumnBlob(s, ordinal);
    // Without a data pointer the result still has the reported length, filled with zeros.
    return p == nullptr ? Bytes(static_cast<size_t>(n)) : Bytes(p, p + n);
  });
}

std::optional<std::string> SQLiteReader::GetString(int32_t ordinal) {
  return WithStatement<std::optional<std::string>>(ordinal, std::nullopt,
                                                   [ordinal](Stmt s) { return SQLite3::ColumnString(s, ordinal); });
}

// Once the release store has set namesRead_, a thread that sees it through the acquire load reads
// columnNames_ without the lock. The vector must therefore not change after that store.
int32_t SQLiteReader::ColumnLength() {
  if (namesRead_.load(std::memory_order_acquire)) return static_cast<int32_t>(columnNames_.size());
  std::exception_ptr failure;
  {
    std::lock_guard<SQLiteConnection::PathLock> lock(*conn_->SyncObject());
    // The second check keeps a thread that waited for the lock from replacing names others already
    // read without it.
    if (stmt_ != nullptr && !namesRead_.load(std::memory_order_relaxed)) {
      try {
        const int32_t n = SQLite3::ColumnCount(stmt_.get());
        std::vector<std::optional<std::string>> names;
        names.reserve(n > 0 ? static_cast<size_t>(n) : 0);
        for (int32_t i = 0; i < n; ++i) names.push_back(SQLite3::ColumnName16(stmt_.get(), i));
        columnNames_ = std::move(names);
      } catch (...) {
        columnNames_.clear();
        // Kept instead of rethrown, so that the flag is set and the lock left before Dispose takes
        // it again.
        failure = std::current_exception();
      }
      // Set after a failure too: later calls then report 0 columns and do not try again.
      namesRead_.store(true, std::memory_order_release);
    }
  }
  if (failure) {
    Dispose();
    std::rethrow_exception(failure);
  }
  // The flag is still false here only if the reader was disposed before its names were read.
  return namesRead_.load(std::memory_order_acquire) ? static_cast<int32_t>(columnNames_.size()) : 0;
}

int32_t SQLiteReader::GetOrdinal(const std::string& columnName) {
  ColumnLength();
  if (!namesRead_.load(std::memory_order_acquire)) return -1;
  for (size_t i = 0; i < columnNames_.size(); ++i) {
    // A column whose name is nullopt matches no search. Case counts, so `Id` does not find `id`.
    if (columnNames_[i] == columnName) return static_cast<int32_t>(i);
  }
  return -1;
}

std::optional<std::string> SQLiteReader::GetName(int32_t ordinal) {
  ColumnLength();
  if (ordinal < 0 || !namesRead_.load(std::memory_order_acquire) ||
      static_cast<size_t>(ordinal) >= columnNames_.size()) {
    return std::nullopt;
  }
  return columnNames_[static_cast<size_t>(ordinal)];
}

SQLite3::ColType SQLiteReader::GetDBType(int32_t ordinal) {
  // Zero is none of the library's storage classes, which run from 1 to 5, so on a disposed reader
  // IsDBNull answers false although GetValue gives null.
  return WithStatement(ordinal, static_cast<SQLite3::ColType>(0),
                       [ordinal](Stmt s) { return SQLite3::ColumnType(s, ordinal); });
}

SQLiteValue SQLiteReader::ReadCol(Stmt stmt, int32_t index, SQLite3::ColType type,
                                  const std::optional<SQLiteType>& targetType) {
  if (type == SQLite3::ColType::Null) return {};
  if (!targetType) {
    switch (type) {
      // Without a target an integer is read as 32 bits: 5000000000 gives 705032704, and only an
      // Int64 target reads it whole.
      case SQLite3::ColType::Integer: return SQLite3::ColumnInt(stmt, index);
      case SQLite3::ColType::Float: return static_cast<float>(SQLite3::ColumnDouble(stmt, index));
      case SQLite3::ColType::Text: {
        auto text = SQLite3::ColumnString(stmt, index);
        if (!text) return {};
        return std::move(*text);
      }
      case SQLite3::ColType::Blob: return SQLite3::ColumnByteArray(stmt, index);
      default: throw NotSupportedError("Don't know how to read ");
    }
  }
  return Convert(stmt, index, *targetType);
}

// The target alone picks the read and the library converts the stored value to fit, so the text
// '12' read as Int32 gives 12.
SQLiteValue SQLiteReader::Convert(Stmt stmt, int32_t index, const SQLiteType& target) {
  switch (target.GetKind()) {
    case Kind::String: {
      auto text = SQLite3::ColumnString(stmt, index);
      if (!text) return {};
      return std::move(*text);
    }
    case Kind::Int32: return SQLite3::ColumnInt(stmt, index);
    // Exactly 1 is true; a stored 2 or -1 reads as false.
    case Kind::Boolean: return SQLite3::ColumnInt(stmt, index) == 1;
    case Kind::Double: return SQLite3::ColumnDouble(stmt, index);
    case Kind::Single: return static_cast<float>(SQLite3::ColumnDouble(stmt, index));
    case Kind::TimeSpan: return TimeSpan(SQLite3::ColumnInt64(stmt, index));
    case Kind::DateTime: {
      auto text = SQLite3::ColumnString(stmt, index);
      if (!text) return {};
      return DateTime::Parse(*text);
    }
    case Kind::DateTimeOffset: return DateTimeOffset(SQLite3::ColumnInt64(stmt, index), TimeSpan());
    // An enum comes back as a plain int32_t, without its type name.
    case Kind::Enum: return SQLite3::ColumnInt(stmt, index);
    case Kind::Int64: return SQLite3::ColumnInt64(stmt, index);
    // Read as 64 bits first, because 4000000000 fits uint32_t but not int32_t.
    case Kind::UInt32: return static_cast<uint32_t>(SQLite3::ColumnInt64(stmt, index));
    case Kind::Decimal: return Decimal::FromDouble(SQLite3::ColumnDouble(stmt, index));
    // The narrowing casts keep the low bits: 300 read as Byte gives 44.
    case Kind::Byte: return static_cast<uint8_t>(SQLite3::ColumnInt(stmt, index));
    case Kind::UInt16: return static_cast<uint16_t>(SQLite3::ColumnInt(stmt, index));
    case Kind::Int16: return static_cast<int16_t>(SQLite3::ColumnInt(stmt, index));
    case Kind::SByte: return static_cast<int8_t>(SQLite3::ColumnInt(stmt, index));
    case Kind::Bytes: return SQLite3::ColumnByteArray(stmt, index);
    case Kind::Guid: {
      auto text = SQLite3::ColumnString(stmt, index);
      if (!text) return {};
      return Guid::Parse(*text);
    }
    case Kind::Other: break;
  }
  throw NotSupportedError("Don't know how to read " + target.FullName());
}
