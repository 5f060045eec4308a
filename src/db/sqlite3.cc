#include "src/db/sqlite3.h"

#include "src/db/native_library.h"
#include "src/db/sqlite3_internal.h"
#include "src/db/sqlite_exception.h"

namespace {

using db_native::EntryPoint;
using db_native::NativeLibrary;

NativeLibrary& Library() {
  static NativeLibrary library("libsqlite3.so.0", SQLite3::DLLNAME);
  return library;
}

template <typename Fn>
using Entry = EntryPoint<Fn>;

Entry<int(const char*, sqlite3**)> sqlite3_open{&Library, "sqlite3_open"};
Entry<int(const char*, sqlite3**, int, const char*)> sqlite3_open_v2{&Library, "sqlite3_open_v2"};
Entry<int(const void*, sqlite3**)> sqlite3_open16{&Library, "sqlite3_open16"};
Entry<int(sqlite3*, int)> sqlite3_enable_load_extension{&Library, "sqlite3_enable_load_extension"};
Entry<int(sqlite3*)> sqlite3_close{&Library, "sqlite3_close"};
Entry<int(sqlite3*)> sqlite3_close_v2{&Library, "sqlite3_close_v2"};
Entry<int()> sqlite3_initialize{&Library, "sqlite3_initialize"};
Entry<int()> sqlite3_shutdown{&Library, "sqlite3_shutdown"};
Entry<int(int, ...)> sqlite3_config{&Library, "sqlite3_config"};
Entry<int(unsigned long, const void*)> sqlite3_win32_set_directory{&Library, "sqlite3_win32_set_directory"};
Entry<int(sqlite3*, int)> sqlite3_busy_timeout{&Library, "sqlite3_busy_timeout"};
Entry<int(sqlite3*)> sqlite3_changes{&Library, "sqlite3_changes"};
Entry<int(sqlite3*, const char*, int, sqlite3_stmt**, const char**)> sqlite3_prepare_v2{&Library,
                                                                                       "sqlite3_prepare_v2"};
Entry<int(sqlite3_stmt*)> sqlite3_step{&Library, "sqlite3_step"};
Entry<int(sqlite3_stmt*)> sqlite3_reset{&Library, "sqlite3_reset"};
Entry<int(sqlite3_stmt*)> sqlite3_finalize{&Library, "sqlite3_finalize"};
Entry<int64_t(sqlite3*)> sqlite3_last_insert_rowid{&Library, "sqlite3_last_insert_rowid"};
Entry<const void*(sqlite3*)> sqlite3_errmsg16{&Library, "sqlite3_errmsg16"};
Entry<const char*(sqlite3*)> sqlite3_errmsg{&Library, "sqlite3_errmsg"};
Entry<int(sqlite3_stmt*, const char*)> sqlite3_bind_parameter_index{&Library, "sqlite3_bind_parameter_index"};
Entry<int(sqlite3_stmt*, int)> sqlite3_bind_null{&Library, "sqlite3_bind_null"};
Entry<int(sqlite3_stmt*, int, int)> sqlite3_bind_int{&Library, "sqlite3_bind_int"};
Entry<int(sqlite3_stmt*, int, int64_t)> sqlite3_bind_int64{&Library, "sqlite3_bind_int64"};
Entry<int(sqlite3_stmt*, int, double)> sqlite3_bind_double{&Library, "sqlite3_bind_double"};
Entry<int(sqlite3_stmt*, int, const void*, int, void (*)(void*))> sqlite3_bind_text16{&Library, "sqlite3_bind_text16"};
Entry<int(sqlite3_stmt*, int, const char*, int, void (*)(void*))> sqlite3_bind_text{&Library, "sqlite3_bind_text"};
Entry<int(sqlite3_stmt*, int, const void*, int, void (*)(void*))> sqlite3_bind_blob{&Library, "sqlite3_bind_blob"};
Entry<int(sqlite3_stmt*)> sqlite3_column_count{&Library, "sqlite3_column_count"};
Entry<const char*(sqlite3_stmt*, int)> sqlite3_column_name{&Library, "sqlite3_column_name"};
Entry<int(sqlite3_stmt*, int)> sqlite3_column_type{&Library, "sqlite3_column_type"};
Entry<int(sqlite3_stmt*, int)> sqlite3_column_int{&Library, "sqlite3_column_int"};
Entry<int64_t(sqlite3_stmt*, int)> sqlite3_column_int64{&Library, "sqlite3_column_int64"};
Entry<double(sqlite3_stmt*, int)> sqlite3_column_double{&Library, "sqlite3_column_double"};
Entry<const unsigned char*(sqlite3_stmt*, int)> sqlite3_column_text{&Library, "sqlite3_column_text"};
Entry<const void*(sqlite3_stmt*, int)> sqlite3_column_text16{&Library, "sqlite3_column_text16"};
Entry<const void*(sqlite3_stmt*, int)> sqlite3_column_blob{&Library, "sqlite3_column_blob"};
Entry<int(sqlite3_stmt*, int)> sqlite3_column_bytes{&Library, "sqlite3_column_bytes"};
Entry<int(sqlite3*)> sqlite3_extended_errcode{&Library, "sqlite3_extended_errcode"};
Entry<int(sqlite3*)> sqlite3_get_autocommit{&Library, "sqlite3_get_autocommit"};
Entry<int()> sqlite3_libversion_number{&Library, "sqlite3_libversion_number"};

SQLite3::Result R(int r) { return static_cast<SQLite3::Result>(r); }

}  // namespace

SQLite3::Result SQLite3::Open(const char* filename, DbHandle& db) { return R(sqlite3_open.Get()(filename, &db)); }

SQLite3::Result SQLite3::Open(const char* filename, DbHandle& db, int32_t flags, const char* zvfs) {
  return R(sqlite3_open_v2.Get()(filename, &db, flags, zvfs));
}

SQLite3::Result SQLite3::Open(const std::vector<uint8_t>& filename, DbHandle& db, int32_t flags, const char* zvfs) {
  const char* name = filename.empty() ? nullptr : reinterpret_cast<const char*>(filename.data());
  return R(sqlite3_open_v2.Get()(name, &db, flags, zvfs));
}

SQLite3::Result SQLite3::Open16(const char16_t* filename, DbHandle& db) {
  return R(sqlite3_open16.Get()(filename, &db));
}

SQLite3::Result SQLite3::EnableLoadExtension(DbHandle db, int32_t onoff) {
  return R(sqlite3_enable_load_extension.Get()(db, onoff));
}

SQLite3::Result SQLite3::Close(DbHandle db) { return R(sqlite3_close.Get()(db)); }
SQLite3::Result SQLite3::Initialize() { return R(sqlite3_initialize.Get()()); }
SQLite3::Result SQLite3::Shutdown() { return R(sqlite3_shutdown.Get()()); }
SQLite3::Result SQLite3::Config(ConfigOption option) {
  return R(sqlite3_config.Get()(static_cast<int>(option)));
}

int32_t SQLite3::SetDirectory(uint32_t directoryType, const char16_t* directoryPath) {
  return sqlite3_win32_set_directory.Get()(directoryType, directoryPath);
}

SQLite3::Result SQLite3::BusyTimeout(DbHandle db, int32_t milliseconds) {
  return R(sqlite3_busy_timeout.Get()(db, milliseconds));
}

int32_t SQLite3::Changes(DbHandle db) { return sqlite3_changes.Get()(db); }

SQLite3::Result SQLite3::Prepare2(DbHandle db, const char* sql, int32_t numBytes, StmtHandle& stmt,
                                  const char** pzTail) {
  return R(sqlite3_prepare_v2.Get()(db, sql, numBytes, &stmt, pzTail));
}

SQLite3::Result SQLite3::Step(StmtHandle stmt) { return R(sqlite3_step.Get()(stmt)); }
SQLite3::Result SQLite3::Reset(StmtHandle stmt) { return R(sqlite3_reset.Get()(stmt)); }
SQLite3::Result SQLite3::Finalize(StmtHandle stmt) { return R(sqlite3_finalize.Get()(stmt)); }
int64_t SQLite3::LastInsertRowid(DbHandle db) { return sqlite3_last_insert_rowid.Get()(db); }

const char16_t* SQLite3::Errmsg(DbHandle db) {
  return static_cast<const char16_t*>(sqlite3_errmsg16.Get()(db));
}

int32_t SQLite3::BindParameterIndex(StmtHandle stmt, const char* name) {
  return sqlite3_bind_parameter_index.Get()(stmt, name);
}
int32_t SQLite3::BindNull(StmtHandle stmt, int32_t index) { return sqlite3_bind_null.Get()(stmt, index); }
int32_t SQLite3::BindInt(StmtHandle stmt, int32_t index, int32_t val) {
  return sqlite3_bind_int.Get()(stmt, index, val);
}
int32_t SQLite3::BindInt64(StmtHandle stmt, int32_t index, int64_t val) {
  return sqlite3_bind_int64.Get()(stmt, index, val);
}
int32_t SQLite3::BindDouble(StmtHandle stmt, int32_t index, double val) {
  return sqlite3_bind_double.Get()(stmt, index, val);
}
int32_t SQLite3::BindText(StmtHandle stmt, int32_t index, const char16_t* val, int32_t n, Destructor free) {
  return sqlite3_bind_text16.Get()(stmt, index, val, n, free);
}
int32_t SQLite3::BindBlob(StmtHandle stmt, int32_t index, const uint8_t* val, int32_t n, Destructor free) {
  return sqlite3_bind_blob.Get()(stmt, index, val, n, free);
}

int32_t SQLite3::ColumnCount(StmtHandle stmt) { return sqlite3_column_count.Get()(stmt); }
const char* SQLite3::ColumnName(StmtHandle stmt, int32_t index) { return sqlite3_column_name.Get()(stmt, index); }
SQLite3::ColType SQLite3::ColumnType(StmtHandle stmt, int32_t index) {
  return static_cast<ColType>(sqlite3_column_type.Get()(stmt, index));
}
int32_t SQLite3::ColumnInt(StmtHandle stmt, int32_t index) { return sqlite3_column_int.Get()(stmt, index); }
int64_t SQLite3::ColumnInt64(StmtHandle stmt, int32_t index) { return sqlite3_column_int64.Get()(stmt, index); }
double SQLite3::ColumnDouble(StmtHandle stmt, int32_t index) { return sqlite3_column_double.Get()(stmt, index); }
const char* SQLite3::ColumnText(StmtHandle stmt, int32_t index) {
  return reinterpret_cast<const char*>(sqlite3_column_text.Get()(stmt, index));
}
const char16_t* SQLite3::ColumnText16(StmtHandle stmt, int32_t index) {
  return static_cast<const char16_t*>(sqlite3_column_text16.Get()(stmt, index));
}
const uint8_t* SQLite3::ColumnBlob(StmtHandle stmt, int32_t index) {
  return static_cast<const uint8_t*>(sqlite3_column_blob.Get()(stmt, index));
}
int32_t SQLite3::ColumnBytes(StmtHandle stmt, int32_t index) { return sqlite3_column_bytes.Get()(stmt, index); }
SQLite3::ExtendedResult SQLite3::ExtendedErrCode(DbHandle db) {
  return static_cast<ExtendedResult>(sqlite3_extended_errcode.Get()(db));
}
int32_t SQLite3::LibVersionNumber() { return sqlite3_libversion_number.Get()(); }

SQLite3::StmtHandle SQLite3::Prepare2(DbHandle db, std::string_view query) {
  StmtHandle stmt = nullptr;
  // An explicit length lets the library read a text that is not NUL-terminated.
  const Result r = R(sqlite3_prepare_v2.Get()(db, query.data(), static_cast<int>(query.size()), &stmt, nullptr));
  if (r != Result::OK) throw SQLiteException::New(r, GetErrmsg(db).value_or(""));
  return stmt;
}

namespace sqlite3_internal {

const char* ErrmsgUtf8(SQLite3::DbHandle db) { return sqlite3_errmsg.Get()(db); }
int32_t BindTextUtf8(SQLite3::StmtHandle stmt, int32_t index, const char* val, int32_t n, SQLite3::Destructor free) {
  return sqlite3_bind_text.Get()(stmt, index, val, n, free);
}
SQLite3::Result CloseV2(SQLite3::DbHandle db) { return R(sqlite3_close_v2.Get()(db)); }
int32_t GetAutocommit(SQLite3::DbHandle db) { return sqlite3_get_autocommit.Get()(db); }

}  // namespace sqlite3_internal
