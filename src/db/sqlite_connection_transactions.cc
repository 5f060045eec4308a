// Transactions and savepoints of SQLiteConnection. Each statement runs through
// Execute and holds the path lock only while it runs. The depth counter is the
// connection's own and guarded by no lock: every operation claims its change
// atomically first, so two threads cannot both pass a check, and gives the
// claim back when its statement fails.

#include <charconv>

#include "src/db/db_errors.h"
#include "src/db/sqlite3_internal.h"
#include "src/db/sqlite_connection.h"
#include "src/db/sqlite_exception.h"

namespace {

const char* const kNullArgument = "Value cannot be null.";
const char* const kBadSavepoint =
    "savePoint is not valid, and should be the result of a call to SaveTransactionPoint.";

// After these the library may or may not have rolled the transaction back by
// itself, so the layer rolls it back to know where it stands.
bool RollsBackTransaction(SQLite3::Result r) {
  return r == SQLite3::Result::Busy || r == SQLite3::Result::NoMem || r == SQLite3::Result::Interrupt ||
         r == SQLite3::Result::IOError || r == SQLite3::Result::Full;
}

// The depth a savepoint name was taken at, or nullopt when the name was not
// made by SaveTransactionPoint.
std::optional<int32_t> SavepointDepth(const std::string& savepoint) {
  const size_t i = savepoint.find('D');
  if (i == std::string::npos || i < 2 || savepoint.size() <= i + 1) return std::nullopt;
  // The usual integer text: blanks around it and a leading sign are accepted.
  std::string_view tail(savepoint);
  tail.remove_prefix(i + 1);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!tail.empty() && blank(tail.front())) tail.remove_prefix(1);
  while (!tail.empty() && blank(tail.back())) tail.remove_suffix(1);
  if (!tail.empty() && tail.front() == '+') tail.remove_prefix(1);
  int32_t d = 0;
  const auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), d);
  if (tail.empty() || ec != std::errc() || end != tail.data() + tail.size()) return std::nullopt;
  return d;
}

}  // namespace

int32_t SQLiteConnection::NextSavepointNumber() {
  std::lock_guard<std::mutex> lock(randMutex_);
  return std::uniform_int_distribution<int32_t>(0, 32766)(rand_);
}

void SQLiteConnection::AfterFailure(const std::exception_ptr& failure, bool opening) {
  if (opening) {
    try {
      std::rethrow_exception(failure);
    } catch (const SQLiteException& e) {
      if (RollsBackTransaction(e.Result)) {
        RollbackTo(std::nullopt, /*noThrow=*/true);
        return;
      }
    } catch (...) {  // NOLINT(bugprone-empty-catch): only the state is settled here
    }
  }
  // Nothing took effect; but if the library holds no transaction any more, neither does the depth.
  ForgetEndedTransaction();
}

void SQLiteConnection::ForgetEndedTransaction() {
  // Under the path lock, which Close takes too, the handle stays valid while it is asked.
  std::lock_guard<PathLock> lock(*syncObject_);
  const SQLite3::DbHandle handle = Handle();
  if (handle != NullHandle && sqlite3_internal::GetAutocommit(handle) != 0) transactionDepth_.store(0);
}

// Gives a claim back: the depth returns from `claimed` to `before` unless
// another thread has changed it since.
void SQLiteConnection::Unclaim(int32_t claimed, int32_t before) {
  transactionDepth_.compare_exchange_strong(claimed, before);
}

void SQLiteConnection::BeginTransaction() {
  int32_t expected = 0;
  if (!transactionDepth_.compare_exchange_strong(expected, 1)) {
    throw InvalidOperationError("Cannot begin a transaction while already in a transaction.");
  }
  try {
    Execute("begin transaction");
  } catch (...) {
    Unclaim(1, 0);
    AfterFailure(std::current_exception(), /*opening=*/true);
    throw;
  }
}

std::string SQLiteConnection::SaveTransactionPoint() {
  const int32_t depth = transactionDepth_.fetch_add(1);
  const std::string name = "S" + std::to_string(NextSavepointNumber()) + "D" + std::to_string(depth);
  try {
    Execute("savepoint " + name);
  } catch (...) {
    transactionDepth_.fetch_sub(1);
    AfterFailure(std::current_exception(), /*opening=*/true);
    throw;
  }
  return name;
}

void SQLiteConnection::DoSavePointExecute(const std::string& savepoint, const std::string& cmd, bool releaseAfter) {
  const std::optional<int32_t> depth = SavepointDepth(savepoint);
  int32_t before = transactionDepth_.load();
  do {
    if (!depth || *depth < 0 || *depth >= before) throw ArgumentError(kBadSavepoint, "savePoint");
  } while (!transactionDepth_.compare_exchange_weak(before, *depth));
  try {
    Execute(cmd + savepoint);
    // Rolling back to a savepoint leaves it open in the library; it ends here.
    if (releaseAfter) Execute("release " + savepoint);
  } catch (...) {
    Unclaim(*depth, before);
    AfterFailure(std::current_exception(), /*opening=*/false);
    throw;
  }
}

void SQLiteConnection::Release(const std::optional<std::string>& savepoint) {
  if (!savepoint) throw ArgumentError(kNullArgument, "savePoint");
  DoSavePointExecute(*savepoint, "release ", /*releaseAfter=*/false);
}

void SQLiteConnection::RollbackTo(const std::optional<std::string>& savepoint) { RollbackTo(savepoint, false); }

void SQLiteConnection::RollbackTo(const std::optional<std::string>& savepoint, bool noThrow) {
  try {
    if (!savepoint || savepoint->empty()) {
      const int32_t before = transactionDepth_.exchange(0);
      if (before > 0) {
        try {
          Execute("rollback");
        } catch (...) {
          // A failed rollback may still have ended the transaction.
          Unclaim(0, before);
          ForgetEndedTransaction();
          throw;
        }
      }
    } else {
      DoSavePointExecute(*savepoint, "rollback to ", /*releaseAfter=*/true);
    }
  } catch (const SQLiteException&) {
    if (!noThrow) throw;
  }
}

void SQLiteConnection::Rollback() { RollbackTo(std::nullopt, false); }

void SQLiteConnection::Commit() {
  const int32_t before = transactionDepth_.exchange(0);
  if (before == 0) return;
  try {
    Execute("commit");
  } catch (...) {
    // The transaction stays open for a retry unless the library ended it.
    Unclaim(0, before);
    AfterFailure(std::current_exception(), /*opening=*/false);
    throw;
  }
}

void SQLiteConnection::RunInTransaction(const std::function<void()>& action) {
  std::exception_ptr failure;
  {
    std::unique_lock<PathLock> lock(*syncObject_);
    try {
      const std::string sp = SaveTransactionPoint();
      if (!action) throw ArgumentError(kNullArgument, "action");
      action();
      Release(sp);
      return;
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // The lock is left before the whole transaction is rolled back; a rollback
  // failure replaces the first one.
  Rollback();
  std::rethrow_exception(failure);
}

void SQLiteConnection::RunInDatabaseLock(const std::function<void()>& action) {
  if (!action) throw ArgumentError(kNullArgument, "action");
  std::lock_guard<PathLock> lock(*syncObject_);
  action();
}
