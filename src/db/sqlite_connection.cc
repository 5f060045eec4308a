#include "src/db/sqlite_connection.h"

#include <chrono>
#include <map>

#include "src/db/db_errors.h"
#include "src/db/sqlite3_internal.h"
#include "src/db/sqlite_command.h"
#include "src/db/sqlite_exception.h"
#include "src/db/sqlite_handle.h"

namespace {

// One lock per path text, compared exactly; entries are never removed.
struct SyncObjects {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<SQLiteConnection::PathLock>> locks;
};

SyncObjects& syncObjects() {
  static SyncObjects objects;
  return objects;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// A name inside double quotes: every quote in it is doubled.
std::string Quoted(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out;
}

// The path as messages show it: a U+0000 would end the message text there.
std::string Shown(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\0') out += "\\0";
    else out.push_back(c);
  }
  return out;
}

std::string OpenError(const std::string& path, SQLite3::Result r) {
  return "Could not open database file: " + Shown(path) + " (" + SQLite3::ResultName(r) + ")";
}

}  // namespace

SQLiteConnection::SQLiteConnection(const std::string& databasePath, SQLiteOpenFlags openFlags)
    : rand_(static_cast<std::minstd_rand::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {
  if (databasePath.empty()) throw ArgumentError("Must be specified", "databasePath");
  databasePath_ = databasePath;
  syncObject_ = MayCreateSyncObject(databasePath_);
  // The library would open the file named by the text before a U+0000, under
  // the lock of the whole text.
  if (databasePath_.find('\0') != std::string::npos) {
    throw SQLiteException::New(SQLite3::Result::CannotOpen, OpenError(databasePath_, SQLite3::Result::CannotOpen));
  }
  const std::vector<uint8_t> path = GetNullTerminatedUtf8(databasePath_);
  SQLite3::DbHandle handle = NullHandle;
  const SQLite3::Result r = SQLite3::Open(path, handle, static_cast<int32_t>(openFlags), nullptr);
  if (r != SQLite3::Result::OK) {
    if (handle != NullHandle) SQLite3::Close(handle);
    throw SQLiteException::New(r, OpenError(databasePath_, r));
  }
  handle_.store(handle, std::memory_order_release);
  SQLiteHandle::Register(handle, SQLiteHandle::Kind::Database, SQLiteHandle::Owner::Layer);
  open_.store(true, std::memory_order_release);
  SetBusyTimeout(TimeSpan::FromMilliseconds(100));
}

SQLiteConnection::~SQLiteConnection() {
  try {
    Close();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the final drop has no one to report to
  }
}

std::shared_ptr<SQLiteConnection::PathLock> SQLiteConnection::MayCreateSyncObject(const std::string& databasePath) {
  SyncObjects& objects = syncObjects();
  std::lock_guard<std::mutex> lock(objects.mutex);
  auto& entry = objects.locks[databasePath];
  if (!entry) entry = std::make_shared<PathLock>();
  return entry;
}

std::vector<uint8_t> SQLiteConnection::GetNullTerminatedUtf8(const std::string& s) {
  std::vector<uint8_t> bytes(s.begin(), s.end());
  bytes.push_back(0);
  return bytes;
}

TimeSpan SQLiteConnection::BusyTimeout() const { return TimeSpan(busyTimeout_.load()); }

// The setter and the extension switch leave the path lock alone (a block of
// work holding it on another thread does not hold them up); the handle lock
// only keeps a Close on another thread from freeing the handle under them.
void SQLiteConnection::SetBusyTimeout(TimeSpan value) {
  busyTimeout_.store(value.Ticks());
  std::lock_guard<std::mutex> lock(handleMutex_);
  const SQLite3::DbHandle handle = Handle();
  if (handle != NullHandle) {
    SQLite3::BusyTimeout(handle, static_cast<int32_t>(value.Ticks() / TimeSpan::TicksPerMillisecond));
  }
}

void SQLiteConnection::EnableLoadExtension(int32_t onoff) {
  std::lock_guard<std::mutex> lock(handleMutex_);
  const SQLite3::DbHandle handle = Handle();
  // The library would dereference a missing handle.
  if (handle == NullHandle) throw SQLiteException::New(SQLite3::Result::Misuse, "Misuse");
  const SQLite3::Result r = SQLite3::EnableLoadExtension(handle, onoff);
  if (r != SQLite3::Result::OK) throw SQLiteException::New(r, SQLite3::GetErrmsg(handle).value_or(""));
}

void SQLiteConnection::Close() {
  std::lock_guard<PathLock> lock(*syncObject_);
  const SQLite3::DbHandle handle = Handle();
  if (!open_.load() || handle == NullHandle) return;
  SQLiteHandle::Unregister(handle);
  {
    std::lock_guard<std::mutex> handleLock(handleMutex_);
    handle_.store(NullHandle, std::memory_order_release);
  }
  open_.store(false, std::memory_order_release);
  const SQLite3::Result r = SQLite3::Close(handle);
  if (r != SQLite3::Result::OK) {
    const std::string message = SQLite3::GetErrmsg(handle).value_or("");
    // Statements are still open: the library closes the handle when the last
    // of them is finalized, so neither the handle nor its file locks leak.
    sqlite3_internal::CloseV2(handle);
    throw SQLiteException::New(r, message);
  }
}

void SQLiteConnection::Dispose() { Dispose(true); }

void SQLiteConnection::Dispose(bool /*disposing*/) { Close(); }

std::shared_ptr<SQLiteConnection> SQLiteConnection::Self() {
  if (std::shared_ptr<SQLiteConnection> self = weak_from_this().lock()) return self;
  // Not held by a shared_ptr (a connection on the stack): its commands must not outlive it.
  return std::shared_ptr<SQLiteConnection>(std::shared_ptr<void>(), this);
}

std::shared_ptr<SQLiteCommand> SQLiteConnection::NewCommand() { return std::make_shared<SQLiteCommand>(Self()); }

std::shared_ptr<SQLiteCommand> SQLiteConnection::CreateCommand(const std::string& cmdText,
                                                               std::vector<SQLiteValue> ps) {
  if (!open_.load()) {
    throw SQLiteException::New(SQLite3::Result::Error, "Cannot create commands from unopened database");
  }
  std::shared_ptr<SQLiteCommand> cmd = NewCommand();
  cmd->CommandText = cmdText;
  cmd->Reserve(ps.size());
  for (SQLiteValue& value : ps) cmd->Bind(std::move(value));
  return cmd;
}

int32_t SQLiteConnection::Execute(const std::string& query, std::vector<SQLiteValue> args) {
  return CreateCommand(query, std::move(args))->ExecuteNonQuery();
}

int32_t SQLiteConnection::CreateIndex(const std::string& indexName, const std::string& tableName,
                                      const std::vector<std::string>& columnNames, bool unique) {
  std::vector<std::string> quoted;
  quoted.reserve(columnNames.size());
  for (const std::string& c : columnNames) quoted.push_back(Quoted(c));
  const std::string sql = "create " + std::string(unique ? "unique" : "") + " index if not exists \"" +
                          Quoted(indexName) + "\" on \"" + Quoted(tableName) + "\"(\"" + Join(quoted, "\", \"") +
                          "\")";
  return Execute(sql);
}

int32_t SQLiteConnection::CreateIndex(const std::string& indexName, const std::string& tableName,
                                      const std::string& columnName, bool unique) {
  return CreateIndex(indexName, tableName, std::vector<std::string>{columnName}, unique);
}

int32_t SQLiteConnection::CreateIndex(const std::string& tableName, const std::string& columnName, bool unique) {
  return CreateIndex(tableName + "_" + columnName, tableName, columnName, unique);
}

int32_t SQLiteConnection::CreateIndex(const std::string& tableName, const std::vector<std::string>& columnNames,
                                      bool unique) {
  return CreateIndex(tableName + "_" + Join(columnNames, "_"), tableName, columnNames, unique);
}
