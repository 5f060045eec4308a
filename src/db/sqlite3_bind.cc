// Script bindings of SQLite3: the raw bindings and the convenience functions,
// by theme (the nested enums are in sqlite3_enums_bind.cc). Every handle from
// a script is resolved against the live ones first: a stale or made-up handle
// is answered with Misuse (returned as the result code, or raised as
// SQLiteException where the binding returns something else) and never
// reaches the library.
#include <algorithm>

#include "src/db/bind_args.h"
#include "src/db/sqlite3_internal.h"

namespace {

// The VFS argument: no native pointer can come from a script, so only null,
// 0 or a VFS name is accepted; any other number is a made-up pointer.
struct VfsArg {
  bool valid = true;
  std::optional<std::string> name;
  [[nodiscard]] const char* CStr() const { return name ? name->c_str() : nullptr; }
};

}  // namespace

template <>
struct script::Converter<VfsArg> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) {
    return v->IsNullOrUndefined() || v->IsNumber() || v->IsBigInt() || v->IsString();
  }
  static VfsArg From(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsString()) return {true, st.Utf8(v)};
    if (v->IsNumber()) return {v.As<v8::Number>()->Value() == 0, std::nullopt};
    if (v->IsBigInt()) return {v.As<v8::BigInt>()->Int64Value() == 0, std::nullopt};
    return {};
  }
};

namespace {

using db_bind::HandleArg;
using db_bind::NativeUtf16;
using db_bind::NativeUtf8;
using db_bind::NullableText;
using db_bind::NullableUtf16;
using db_bind::OutHandle;
using Kind = SQLiteHandle::Kind;
using Owner = SQLiteHandle::Owner;
using Result = SQLite3::Result;
using OptionalValue = std::optional<v8::Local<v8::Value>>;

constexpr int32_t kMisuse = static_cast<int32_t>(Result::Misuse);

// The filename bytes with their terminating 0 byte, which the caller should
// have supplied; reading past the array is never allowed.
std::vector<uint8_t> Terminated(std::optional<Bytes> bytes) {
  std::vector<uint8_t> out = bytes ? std::move(*bytes) : std::vector<uint8_t>{};
  if (std::find(out.begin(), out.end(), 0) == out.end()) out.push_back(0);
  return out;
}

// The library's result, or Misuse when the handle could not be handed over.
Result Handed(Result r, bool given) { return given ? r : Result::Misuse; }

Result OpenV2(const char* filename, const OutHandle& db, int32_t flags, const VfsArg& zvfs) {
  if (!zvfs.valid) {
    db.Clear();
    return Result::Misuse;
  }
  SQLite3::DbHandle raw = nullptr;
  const Result r = SQLite3::Open(filename, raw, flags, zvfs.CStr());
  return Handed(r, db.Give(raw));
}

// Configuration options that take no further argument; the library reads
// arguments it is not given for any other. Which threading mode it accepts,
// and when, is the library's to decide.
bool ConfigTakesNoArgument(SQLite3::ConfigOption option) {
  return option == SQLite3::ConfigOption::SingleThread || option == SQLite3::ConfigOption::MultiThread ||
         option == SQLite3::ConfigOption::Serialized;
}

// A byte count capped at the real length; negative stays "up to the terminator".
int32_t CapLength(int32_t n, int32_t length) { return n < 0 ? -1 : std::min(n, length); }

using Raw = script::Class<SQLite3>;

// Opening and closing databases, their state and errors, and the library's switches.
void BindDatabases(Raw& b) {
  b.StaticMethod(
      "Open",
      [](const NullableText& filename, const OutHandle& db) {
        SQLite3::DbHandle raw = nullptr;
        const Result r = SQLite3::Open(filename.CStr(), raw);
        return Handed(r, db.Give(raw));
      },
      [](const NullableText& filename, const OutHandle& db, int32_t flags, const VfsArg& zvfs) {
        return OpenV2(filename.CStr(), db, flags, zvfs);
      },
      [](const db_bind::BytesArg& filename, const OutHandle& db, int32_t flags, const VfsArg& zvfs) {
        const std::vector<uint8_t> name = Terminated(filename.value);
        return OpenV2(reinterpret_cast<const char*>(name.data()), db, flags, zvfs);
      });
  b.StaticMethod("Open16", [](const NullableUtf16& filename, const OutHandle& db) {
    SQLite3::DbHandle raw = nullptr;
    const Result r = SQLite3::Open16(filename.CStr(), raw);
    return Handed(r, db.Give(raw));
  });
  b.StaticMethod("EnableLoadExtension", [](const HandleArg& db, int32_t onoff) {
    SQLite3::DbHandle raw = db.Database();
    return raw ? SQLite3::EnableLoadExtension(raw, onoff) : Result::Misuse;
  });
  // Only a handle the script opened itself; a connection closes its own.
  b.StaticMethod("Close", [](const HandleArg& db) {
    SQLite3::DbHandle raw = db.Database(true);
    if (raw == nullptr) return Result::Misuse;
    const Result r = SQLite3::Close(raw);
    if (r == Result::OK) SQLiteHandle::Unregister(raw);
    return r;
  });
  b.StaticMethod("Initialize", [] { return SQLite3::Initialize(); });
  // Shutting down under open handles would leave them dangling.
  b.StaticMethod("Shutdown", [] { return SQLiteHandle::LiveCount() == 0 ? SQLite3::Shutdown() : Result::Misuse; });
  b.StaticMethod("Config", [](SQLite3::ConfigOption option) {
    return ConfigTakesNoArgument(option) ? SQLite3::Config(option) : Result::Misuse;
  });
  b.StaticMethod("SetDirectory", [](uint32_t directoryType, const NullableUtf16& directoryPath) {
    return SQLite3::SetDirectory(directoryType, directoryPath.CStr());
  });
  b.StaticMethod("BusyTimeout", [](const HandleArg& db, int32_t milliseconds) {
    SQLite3::DbHandle raw = db.Database();
    return raw ? SQLite3::BusyTimeout(raw, milliseconds) : Result::Misuse;
  });
  b.StaticMethod("Changes", [](const HandleArg& db) { return SQLite3::Changes(db.RequireDatabase()); });
  b.StaticMethod("LastInsertRowid", [](const HandleArg& db) { return SQLite3::LastInsertRowid(db.RequireDatabase()); });
  b.StaticMethod("Errmsg", [](const HandleArg& db) { return NativeUtf16{SQLite3::Errmsg(db.RequireDatabase())}; });
  b.StaticMethod("ExtendedErrCode", [](const HandleArg& db) { return SQLite3::ExtendedErrCode(db.RequireDatabase()); });
  b.StaticMethod("LibVersionNumber", [] { return SQLite3::LibVersionNumber(); });

  b.StaticMethod("GetErrmsg", [](const HandleArg& db) { return SQLite3::GetErrmsg(db.RequireDatabase()); });
}

// Preparing, stepping, resetting and finalizing statements.
void BindStatements(Raw& b) {
  b.StaticMethod(
      "Prepare2",
      [](const HandleArg& db, const std::string& query) {
        SQLite3::StmtHandle stmt = SQLite3::Prepare2(db.RequireDatabase(), query);
        if (stmt == nullptr) return std::optional<SQLiteHandle>();
        return std::optional(SQLiteHandle::Register(stmt, Kind::Statement, Owner::Script));
      },
      // No tail is returned: whatever the script passes as pzTail, the library gets null.
      [](const HandleArg& db, const NullableText& sql, int32_t numBytes, const OutHandle& stmt,
         const OptionalValue& /*pzTail*/) {
        SQLite3::DbHandle raw = db.Database();
        if (raw == nullptr || !sql.value) {
          stmt.Clear();
          return Result::Misuse;
        }
        SQLite3::StmtHandle prepared = nullptr;
        const Result r = SQLite3::Prepare2(
            raw, sql.CStr(), CapLength(numBytes, static_cast<int32_t>(sql.value->size())), prepared, nullptr);
        return Handed(r, stmt.Give(prepared));
      });
  b.StaticMethod("Step", [](const HandleArg& stmt) {
    SQLite3::StmtHandle raw = stmt.Statement();
    return raw ? SQLite3::Step(raw) : Result::Misuse;
  });
  b.StaticMethod("Reset", [](const HandleArg& stmt) {
    SQLite3::StmtHandle raw = stmt.Statement();
    return raw ? SQLite3::Reset(raw) : Result::Misuse;
  });
  b.StaticMethod("Finalize", [](const HandleArg& stmt) {
    SQLite3::StmtHandle raw = stmt.Statement(true);
    if (raw == nullptr) return Result::Misuse;
    SQLiteHandle::Unregister(raw);
    return SQLite3::Finalize(raw);
  });
}

// Statement parameters.
void BindParameters(Raw& b) {
  b.StaticMethod("BindParameterIndex", [](const HandleArg& stmt, const NullableText& name) {
    SQLite3::StmtHandle raw = stmt.RequireStatement();
    return name.value ? SQLite3::BindParameterIndex(raw, name.CStr()) : 0;
  });
  b.StaticMethod("BindNull", [](const HandleArg& stmt, int32_t index) {
    SQLite3::StmtHandle raw = stmt.Statement();
    return raw ? SQLite3::BindNull(raw, index) : kMisuse;
  });
  b.StaticMethod("BindInt", [](const HandleArg& stmt, int32_t index, int32_t val) {
    SQLite3::StmtHandle raw = stmt.Statement();
    return raw ? SQLite3::BindInt(raw, index, val) : kMisuse;
  });
  b.StaticMethod("BindInt64", [](const HandleArg& stmt, int32_t index, int64_t val) {
    SQLite3::StmtHandle raw = stmt.Statement();
    return raw ? SQLite3::BindInt64(raw, index, val) : kMisuse;
  });
  b.StaticMethod("BindDouble", [](const HandleArg& stmt, int32_t index, double val) {
    SQLite3::StmtHandle raw = stmt.Statement();
    return raw ? SQLite3::BindDouble(raw, index, val) : kMisuse;
  });
  // The library always copies (the transient destructor), whatever `free`
  // the script passes; n is capped at the text's length in whole code units.
  b.StaticMethod("BindText", [](const HandleArg& stmt, int32_t index, const NullableUtf16& val, int32_t n,
                                const OptionalValue& /*free*/) {
    SQLite3::StmtHandle raw = stmt.Statement();
    if (raw == nullptr) return kMisuse;
    const int32_t length = CapLength(n, val.ByteLength());
    return SQLite3::BindText(raw, index, val.CStr(), length < 0 ? -1 : length & ~1, sqlite3_internal::Transient());
  });
  b.StaticMethod("BindBlob", [](const HandleArg& stmt, int32_t index, const db_bind::BytesArg& val, int32_t n,
                                const OptionalValue& /*free*/) {
    SQLite3::StmtHandle raw = stmt.Statement();
    // A negative blob length has no meaning to the library.
    if (raw == nullptr || n < 0) return kMisuse;
    const uint8_t* bytes = val.value ? val.value->data() : nullptr;
    const int32_t length = val.value ? std::min(n, static_cast<int32_t>(val.value->size())) : 0;
    return SQLite3::BindBlob(raw, index, bytes, length, sqlite3_internal::Transient());
  });
}

// A column read of a live statement, handed out as the library gives it.
template <auto kRead>
auto ColumnRead() {
  return [](const HandleArg& stmt, int32_t index) { return kRead(stmt.RequireStatement(), index); };
}

// Result columns.
void BindColumns(Raw& b) {
  b.StaticMethod("ColumnCount", [](const HandleArg& stmt) { return SQLite3::ColumnCount(stmt.RequireStatement()); });
  b.StaticMethod("ColumnName", [](const HandleArg& stmt, int32_t index) {
    return NativeUtf8{SQLite3::ColumnName(stmt.RequireStatement(), index)};
  });
  b.StaticMethod("ColumnType", ColumnRead<&SQLite3::ColumnType>());
  b.StaticMethod("ColumnInt", ColumnRead<&SQLite3::ColumnInt>());
  b.StaticMethod("ColumnInt64", ColumnRead<&SQLite3::ColumnInt64>());
  b.StaticMethod("ColumnDouble", ColumnRead<&SQLite3::ColumnDouble>());
  // Native texts and bytes are copied out with the library's byte count.
  b.StaticMethod("ColumnText", [](const HandleArg& stmt, int32_t index) {
    SQLite3::StmtHandle raw = stmt.RequireStatement();
    const char* text = SQLite3::ColumnText(raw, index);
    return NativeUtf8{text, text ? SQLite3::ColumnBytes(raw, index) : -1};
  });
  b.StaticMethod("ColumnText16", [](const HandleArg& stmt, int32_t index) {
    return NativeUtf16{SQLite3::ColumnText16(stmt.RequireStatement(), index)};
  });
  b.StaticMethod("ColumnBlob", [](const HandleArg& stmt, int32_t index) -> std::shared_ptr<Bytes> {
    SQLite3::StmtHandle raw = stmt.RequireStatement();
    const uint8_t* p = SQLite3::ColumnBlob(raw, index);
    if (p == nullptr) return nullptr;
    const int32_t n = SQLite3::ColumnBytes(raw, index);
    return db_bind::NewArray(Bytes(p, p + std::max(n, 0)));
  });
  b.StaticMethod("ColumnBytes", ColumnRead<&SQLite3::ColumnBytes>());
  b.StaticMethod("ColumnName16", ColumnRead<&SQLite3::ColumnName16>());
  b.StaticMethod("ColumnString", ColumnRead<&SQLite3::ColumnString>());
  b.StaticMethod("ColumnByteArray", [](const HandleArg& stmt, int32_t index) {
    return db_bind::NewArray(SQLite3::ColumnByteArray(stmt.RequireStatement(), index));
  });
}

const script::Registration kSQLite3([] {
  Raw b("SQLite3");
  b.Constructor(db_bind::RefuseConstruction<SQLite3>("SQLite.SQLite3")).Constant("DLLNAME", SQLite3::DLLNAME);
  BindDatabases(b);
  BindStatements(b);
  BindParameters(b);
  BindColumns(b);
});

}  // namespace
