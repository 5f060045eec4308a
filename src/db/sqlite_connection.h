#pragma once
// One open SQLite database file. All connections on the same path text share
// one re-entrant path lock, which every statement of a command or reader
// holds, so connections used from several threads never interleave their
// statement work on one database.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "src/db/sqlite3.h"
#include "src/db/sqlite_open_flags.h"
#include "src/db/sqlite_value.h"
#include "src/db/time_span.h"

class SQLiteCommand;

// Connections are held through std::shared_ptr: the commands and readers they
// make keep them alive. A connection that is not (one on the stack) still runs
// Execute and transactions, but its commands and readers must not outlive it.
class SQLiteConnection : public std::enable_shared_from_this<SQLiteConnection> {
 public:
  using PathLock = std::recursive_mutex;
  static constexpr SQLite3::DbHandle NullHandle = nullptr;
  static constexpr SQLiteOpenFlags DefaultOpenFlags = SQLiteOpenFlags::ReadWrite | SQLiteOpenFlags::Create;

  // Opens the file; raises ArgumentError "Must be specified" for an empty path
  // and SQLiteException when the library cannot open it or the path holds a
  // U+0000 (CannotOpen).
  explicit SQLiteConnection(const std::string& databasePath, SQLiteOpenFlags openFlags = DefaultOpenFlags);
  // The final drop closes a connection that was not disposed; a failure then
  // goes unreported.
  virtual ~SQLiteConnection();
  SQLiteConnection(const SQLiteConnection&) = delete;
  SQLiteConnection& operator=(const SQLiteConnection&) = delete;

  [[nodiscard]] SQLite3::DbHandle Handle() const { return handle_.load(std::memory_order_acquire); }
  [[nodiscard]] const std::string& DatabasePath() const { return databasePath_; }
  [[nodiscard]] bool Connected() const { return open_.load(std::memory_order_acquire) && Handle() != NullHandle; }
  // The lock shared by every connection on DatabasePath().
  [[nodiscard]] const std::shared_ptr<PathLock>& SyncObject() const { return syncObject_; }

  [[nodiscard]] TimeSpan BusyTimeout() const;
  void SetBusyTimeout(TimeSpan value);
  // Raises SQLiteException when the library refuses.
  void EnableLoadExtension(int32_t onoff);

  // Closes the handle under the path lock. When the library refuses (a
  // statement is still open: Busy) the error is raised, the connection is
  // closed all the same and the native object goes away with its last statement.
  void Close();
  virtual void Dispose();

  // Commands. CreateCommand raises SQLiteException (Error) on a closed connection.
  [[nodiscard]] std::shared_ptr<SQLiteCommand> CreateCommand(const std::string& cmdText,
                                                             std::vector<SQLiteValue> ps = {});
  int32_t Execute(const std::string& query, std::vector<SQLiteValue> args = {});
  int32_t CreateIndex(const std::string& indexName, const std::string& tableName,
                      const std::vector<std::string>& columnNames, bool unique = false);
  int32_t CreateIndex(const std::string& indexName, const std::string& tableName, const std::string& columnName,
                      bool unique = false);
  // Keeps three texts from choosing the (table, column, unique) form.
  int32_t CreateIndex(const std::string& indexName, const std::string& tableName, const char* columnName,
                      bool unique = false) {
    return CreateIndex(indexName, tableName, std::string(columnName), unique);
  }
  int32_t CreateIndex(const std::string& tableName, const std::string& columnName, bool unique = false);
  int32_t CreateIndex(const std::string& tableName, const std::vector<std::string>& columnNames, bool unique = false);

  // Transactions and savepoints. Each operation claims its change of the depth
  // atomically before its statement runs and gives the claim back when the
  // statement fails, so two threads on one connection never both begin; after
  // a failure the depth agrees with the library's autocommit state.
  [[nodiscard]] bool IsInTransaction() const { return transactionDepth_.load() > 0; }
  void BeginTransaction();
  // Returns the savepoint's name, "S<number>D<depth before>".
  std::string SaveTransactionPoint();
  // A null name raises ArgumentError; a name not made by SaveTransactionPoint
  // at a lower depth raises the savepoint ArgumentError.
  void Release(const std::optional<std::string>& savepoint);
  // Rolls back to the savepoint and releases it; a null or empty name rolls
  // back the whole transaction.
  void RollbackTo(const std::optional<std::string>& savepoint);
  void Rollback();
  void Commit();
  // Runs `action` inside a savepoint while holding the path lock; on any
  // failure (a missing action: ArgumentError) rolls back the whole
  // transaction and raises the failure.
  void RunInTransaction(const std::function<void()>& action);
  // Runs `action` while holding the path lock; ArgumentError when it is missing.
  void RunInDatabaseLock(const std::function<void()>& action);

 protected:
  virtual std::shared_ptr<SQLiteCommand> NewCommand();
  virtual void Dispose(bool disposing);

 private:
  std::shared_ptr<SQLiteConnection> Self();
  static std::shared_ptr<PathLock> MayCreateSyncObject(const std::string& databasePath);
  static std::vector<uint8_t> GetNullTerminatedUtf8(const std::string& s);

  void RollbackTo(const std::optional<std::string>& savepoint, bool noThrow);
  void DoSavePointExecute(const std::string& savepoint, const std::string& cmd, bool releaseAfter);
  // Brings the depth in line with the library after a failed transaction
  // statement. A failed begin or savepoint (`opening`) that the library may
  // have answered by rolling back rolls the whole transaction back; a failed
  // commit, release or rollback-to keeps the transaction open for a retry.
  void AfterFailure(const std::exception_ptr& failure, bool opening);
  // Depth 0 when the library has no transaction open.
  void ForgetEndedTransaction();
  void Unclaim(int32_t claimed, int32_t before);
  int32_t NextSavepointNumber();

  std::atomic<bool> open_{false};
  std::atomic<int64_t> busyTimeout_{0};  // ticks
  std::atomic<int32_t> transactionDepth_{0};
  std::mutex randMutex_;
  std::minstd_rand rand_;
  std::atomic<SQLite3::DbHandle> handle_{NullHandle};
  // Held while the handle is taken away and by the two handle calls that run
  // without the path lock (BusyTimeout, EnableLoadExtension).
  std::mutex handleMutex_;
  std::string databasePath_;
  std::shared_ptr<PathLock> syncObject_;
};
