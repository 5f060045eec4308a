#pragma once
// Thin bindings to the SQLite C library, which is loaded at run time by the
// name "sqlite3" and never linked. Each binding calls one C function with its
// arguments unchanged and returns its result unchanged; the only errors they
// raise are db_native's load errors. The convenience functions at the end
// add error checking and copy native texts and blobs out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The library's own opaque types.
struct sqlite3;
struct sqlite3_stmt;

class SQLite3 {
 public:
  static constexpr const char* DLLNAME = "sqlite3";

  using DbHandle = sqlite3*;
  using StmtHandle = sqlite3_stmt*;
  // The destructor argument of the text and blob binds.
  using Destructor = void (*)(void*);

  enum class Result : int32_t {
    OK = 0,
    Error = 1,
    Internal = 2,
    Perm = 3,
    Abort = 4,
    Busy = 5,
    Locked = 6,
    NoMem = 7,
    ReadOnly = 8,
    Interrupt = 9,
    IOError = 10,
    Corrupt = 11,
    NotFound = 12,
    Full = 13,
    CannotOpen = 14,
    LockErr = 15,
    Empty = 16,
    SchemaChngd = 17,
    TooBig = 18,
    Constraint = 19,
    Mismatch = 20,
    Misuse = 21,
    NotImplementedLFS = 22,
    AccessDenied = 23,
    Format = 24,
    Range = 25,
    NonDBFile = 26,
    Notice = 27,
    Warning = 28,
    Row = 100,
    Done = 101,
  };

  enum class ExtendedResult : int32_t {
    IOErrorRead = 266,
    IOErrorShortRead = 522,
    IOErrorWrite = 778,
    IOErrorFsync = 1034,
    IOErrorDirFSync = 1290,
    IOErrorTruncate = 1546,
    IOErrorFStat = 1802,
    IOErrorUnlock = 2058,
    IOErrorRdlock = 2314,
    IOErrorDelete = 2570,
    IOErrorBlocked = 2826,
    IOErrorNoMem = 3082,
    IOErrorAccess = 3338,
    IOErrorCheckReservedLock = 3594,
    IOErrorLock = 3850,
    IOErrorClose = 4106,
    IOErrorDirClose = 4362,
    IOErrorSHMOpen = 4618,
    IOErrorSHMSize = 4874,
    IOErrorSHMLock = 5130,
    IOErrorSHMMap = 5386,
    IOErrorSeek = 5642,
    IOErrorDeleteNoEnt = 5898,
    IOErrorMMap = 6154,
    LockedSharedcache = 262,
    BusyRecovery = 261,
    CannottOpenNoTempDir = 270,
    CannotOpenIsDir = 526,
    CannotOpenFullPath = 782,
    CorruptVTab = 267,
    ReadonlyRecovery = 264,
    ReadonlyCannotLock = 520,
    ReadonlyRollback = 776,
    AbortRollback = 516,
    ConstraintCheck = 275,
    ConstraintCommitHook = 531,
    ConstraintForeignKey = 787,
    ConstraintFunction = 1043,
    ConstraintNotNull = 1299,
    ConstraintPrimaryKey = 1555,
    ConstraintTrigger = 1811,
    ConstraintUnique = 2067,
    ConstraintVTab = 2323,
    NoticeRecoverWAL = 283,
    NoticeRecoverRollback = 539,
  };

  enum class ColType : int32_t { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

  enum class ConfigOption : int32_t { SingleThread = 1, MultiThread = 2, Serialized = 3 };

  // The member name of a result ("Busy"), or its decimal number when it has none.
  [[nodiscard]] static std::string ResultName(Result r);
  [[nodiscard]] static std::string ResultName(int32_t r) { return ResultName(static_cast<Result>(r)); }
  // The member name of an extended result, or its decimal number.
  [[nodiscard]] static std::string ExtendedResultName(ExtendedResult r);

  // Raw bindings. Text arguments typed `const char*` are NUL-terminated UTF-8
  // (null passes a null pointer); `const char16_t*` are NUL-terminated UTF-16.
  static Result Open(const char* filename, DbHandle& db);
  static Result Open(const char* filename, DbHandle& db, int32_t flags, const char* zvfs);
  // `filename` holds the UTF-8 bytes and their terminating 0 byte.
  static Result Open(const std::vector<uint8_t>& filename, DbHandle& db, int32_t flags, const char* zvfs);
  static Result Open16(const char16_t* filename, DbHandle& db);
  static Result EnableLoadExtension(DbHandle db, int32_t onoff);
  static Result Close(DbHandle db);
  static Result Initialize();
  static Result Shutdown();
  static Result Config(ConfigOption option);
  // Only the library's Windows builds export this; here it always raises
  // EntryPointNotFoundError.
  static int32_t SetDirectory(uint32_t directoryType, const char16_t* directoryPath);
  static Result BusyTimeout(DbHandle db, int32_t milliseconds);
  static int32_t Changes(DbHandle db);
  static Result Prepare2(DbHandle db, const char* sql, int32_t numBytes, StmtHandle& stmt, const char** pzTail);
  static Result Step(StmtHandle stmt);
  static Result Reset(StmtHandle stmt);
  static Result Finalize(StmtHandle stmt);
  static int64_t LastInsertRowid(DbHandle db);
  static const char16_t* Errmsg(DbHandle db);
  static int32_t BindParameterIndex(StmtHandle stmt, const char* name);
  static int32_t BindNull(StmtHandle stmt, int32_t index);
  static int32_t BindInt(StmtHandle stmt, int32_t index, int32_t val);
  static int32_t BindInt64(StmtHandle stmt, int32_t index, int64_t val);
  static int32_t BindDouble(StmtHandle stmt, int32_t index, double val);
  // `n` is the length in bytes, or -1 for the text up to its terminator.
  static int32_t BindText(StmtHandle stmt, int32_t index, const char16_t* val, int32_t n, Destructor free);
  static int32_t BindBlob(StmtHandle stmt, int32_t index, const uint8_t* val, int32_t n, Destructor free);
  static int32_t ColumnCount(StmtHandle stmt);
  static const char* ColumnName(StmtHandle stmt, int32_t index);
  static ColType ColumnType(StmtHandle stmt, int32_t index);
  static int32_t ColumnInt(StmtHandle stmt, int32_t index);
  static int64_t ColumnInt64(StmtHandle stmt, int32_t index);
  static double ColumnDouble(StmtHandle stmt, int32_t index);
  static const char* ColumnText(StmtHandle stmt, int32_t index);
  static const char16_t* ColumnText16(StmtHandle stmt, int32_t index);
  static const uint8_t* ColumnBlob(StmtHandle stmt, int32_t index);
  static int32_t ColumnBytes(StmtHandle stmt, int32_t index);
  static ExtendedResult ExtendedErrCode(DbHandle db);
  static int32_t LibVersionNumber();

  // Convenience functions.
  // Prepares the first statement of `query`; raises SQLiteException with the
  // library's result and message on failure. Text after the first statement is
  // ignored; a text holding no statement gives a null handle.
  [[nodiscard]] static StmtHandle Prepare2(DbHandle db, std::string_view query);
  // The connection's last error message; nullopt for a null pointer.
  [[nodiscard]] static std::optional<std::string> GetErrmsg(DbHandle db);
  // A column's name; nullopt when the library gives none.
  [[nodiscard]] static std::optional<std::string> ColumnName16(StmtHandle stmt, int32_t index);
  // A column's value as text, with its full length (a U+0000 inside survives);
  // nullopt for SQL NULL.
  [[nodiscard]] static std::optional<std::string> ColumnString(StmtHandle stmt, int32_t index);
  // A column's value as bytes; an empty or NULL value gives an empty array.
  [[nodiscard]] static std::vector<uint8_t> ColumnByteArray(StmtHandle stmt, int32_t index);
};
