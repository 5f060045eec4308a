// Transactions and savepoints, checked against the file with the sqlite3 tool.
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <set>
#include <thread>

#include "src/db/db_errors.h"
#include "src/db/sqlite3_internal.h"
#include "src/db/sqlite_command.h"
#include "src/db/sqlite_exception.h"
#include "src/db/sqlite_reader.h"
#include "tests/db/db_test_support.h"

namespace {

// The tests compare three views of one transaction: the depth the connection counts, the library's
// autocommit flag and the rows another process can see. After each success or failure they have to
// agree.
class SQLiteTransactionTest : public db_test::DbTest {
 protected:
  void SetUp() override {
    conn_ = Open();
    conn_->Execute("create table t(x)");
  }
  void Insert(int x) { conn_->Execute("insert into t values (?)", {int32_t{x}}); }
  // The tool has its own connection and sees committed rows only. group_concat over no rows is
  // NULL, which is printed as an empty line, so "\n" means an empty table.
  [[nodiscard]] std::string Rows() const { return db_test::Cli(Path(), "select group_concat(x) from t;"); }
  // Asks the library directly, so the answer does not depend on the depth the connection keeps.
  // True means that no transaction is open.
  [[nodiscard]] bool Autocommit() const { return sqlite3_internal::GetAutocommit(conn_->Handle()) != 0; }
  // The depth the next savepoint would be taken at.
  int Depth() {
    // The number after D is the depth at which the savepoint was taken: S123D2 gives 2. Rolling
    // back to it gives that depth back, so measuring inside a transaction leaves the count
    // unchanged.
    const std::string name = conn_->SaveTransactionPoint();
    const int depth = std::stoi(name.substr(name.find('D') + 1));
    conn_->RollbackTo(name);
    return depth;
  }
  std::shared_ptr<SQLiteConnection> conn_;
};

// A name is S, a number up to 32766, D and the depth. Outside a transaction the depth is 0.
// BeginTransaction takes one level, so the first savepoint after it is D1 and the fiftieth D50.
TEST_F(SQLiteTransactionTest, SavepointNames) {
  const std::regex form("S([0-9]+)D([0-9]+)");
  std::smatch m;
  std::string outside = conn_->SaveTransactionPoint();
  ASSERT_TRUE(std::regex_match(outside, m, form)) << outside;
  EXPECT_EQ(m[2], "0");
  conn_->Release(outside);
  conn_->BeginTransaction();
  for (int i = 1; i <= 50; ++i) {
    std::string name = conn_->SaveTransactionPoint();
    ASSERT_TRUE(std::regex_match(name, m, form)) << name;
    EXPECT_LE(std::stoi(m[1]), 32766);
    EXPECT_EQ(m[2], std::to_string(i));
  }
  conn_->Rollback();
  EXPECT_FALSE(conn_->IsInTransaction());
}

// The depth runs 1 after begin, 2 after outer, 3 after inner, back to 2 when inner is rolled back
// and to 1 when outer is released. Row 2 goes with inner, row 1 stays.
TEST_F(SQLiteTransactionTest, NestedSavepointsAsTheFileSeesThem) {
  conn_->BeginTransaction();
  const std::string outer = conn_->SaveTransactionPoint();
  Insert(1);
  const std::string inner = conn_->SaveTransactionPoint();
  Insert(2);
  conn_->RollbackTo(inner);
  EXPECT_EQ(Depth(), 2);
  // Rolled back to and released: the savepoint is gone from the library too.
  EXPECT_THROW(conn_->Execute("release " + inner), SQLiteException);
  conn_->Release(outer);
  EXPECT_EQ(Depth(), 1);
  EXPECT_TRUE(conn_->IsInTransaction());
  EXPECT_EQ(Rows(), "\n");  // not committed yet
  conn_->Commit();
  EXPECT_FALSE(conn_->IsInTransaction());
  EXPECT_TRUE(Autocommit());
  EXPECT_EQ(Rows(), "1\n");
}

// Bad names are refused with ArgumentError before any SQL is sent, so the depth stays at 2 and the
// real savepoint can still be released.
TEST_F(SQLiteTransactionTest, BadSavepointNamesSendNothing) {
  conn_->BeginTransaction();
  const std::string sp = conn_->SaveTransactionPoint();  // ends in D1, depth now 2
  // S1D2 is well formed but names depth 2, where no savepoint has been taken yet: a usable depth
  // lies below the current one. D1 and SD1 carry a valid depth but lack the number after S.
  for (const std::string bad : {"D1", "SD1", "S1D", "S1Dx", "S1D2", "S1D-1", "S1D1x", "S1D 9"}) {
    try {
      conn_->Release(bad);
      ADD_FAILURE() << bad;
    } catch (const ArgumentError& e) {
      EXPECT_STREQ(e.what(), "savePoint is not valid, and should be the result of a call to SaveTransactionPoint.");
      EXPECT_EQ(e.ParamName, "savePoint");
    }
    EXPECT_THROW(conn_->RollbackTo(bad), ArgumentError);
  }
  EXPECT_THROW(conn_->Release(std::nullopt), ArgumentError);
  EXPECT_EQ(Depth(), 2);
  conn_->Release(sp);
  EXPECT_EQ(Depth(), 1);
  conn_->Commit();
}

// The library rejects a commit or rollback when no transaction is open, so the connection has to
// notice that itself. An empty name given to RollbackTo is accepted here too.
TEST_F(SQLiteTransactionTest, CommitAndRollbackWithoutTransactionDoNothing) {
  EXPECT_NO_THROW(conn_->Commit());
  EXPECT_NO_THROW(conn_->Rollback());
  EXPECT_NO_THROW(conn_->RollbackTo(""));
  EXPECT_TRUE(Autocommit());
}

TEST_F(SQLiteTransactionTest, SecondBeginIsRefusedAndTheFirstStaysOpen) {
  conn_->BeginTransaction();
  try {
    conn_->BeginTransaction();
    FAIL() << "began";
  } catch (const InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "Cannot begin a transaction while already in a transaction.");
  }
  // The refused begin neither raised the depth nor ended the open transaction.
  EXPECT_EQ(Depth(), 1);
  EXPECT_FALSE(Autocommit());
  conn_->Rollback();
}

// A failure at the innermost level undoes everything, including row 1 and the transaction the
// caller began before the first RunInTransaction. Code that wraps such a call in its own
// transaction must not expect it to be open afterwards.
TEST_F(SQLiteTransactionTest, FailingNestedRunInTransactionRollsBackEverything) {
  conn_->BeginTransaction();
  Insert(1);
  EXPECT_THROW(conn_->RunInTransaction([&] {
                 Insert(2);
                 conn_->RunInTransaction([&] {
                   Insert(3);
                   conn_->Execute("insert into nowhere values (1)");
                 });
               }),
               SQLiteException);
  EXPECT_FALSE(conn_->IsInTransaction());
  EXPECT_TRUE(Autocommit());
  EXPECT_EQ(Rows(), "\n");
  // A missing action fails the same way.
  EXPECT_THROW(conn_->RunInTransaction(nullptr), ArgumentError);
  EXPECT_TRUE(Autocommit());
}

// Of two threads that begin at the same time exactly one may win, and the loser has to be refused
// without waiting for the lock. This works only if the depth is claimed before the statement is
// run.
TEST_F(SQLiteTransactionTest, SecondBeginOnAnotherThreadFailsBeforeTheFirstHasRun) {
  // The path lock is held here, so the first begin waits inside its
  // statement; the second must see its claim and fail at once.
  std::promise<void> refused;
  std::atomic<int> began{0};
  std::atomic<int> invalid{0};
  std::vector<std::thread> threads;
  {
    std::lock_guard<SQLiteConnection::PathLock> lock(*conn_->SyncObject());
    for (int i = 0; i < 2; ++i) {
      threads.emplace_back([&] {
        try {
          conn_->BeginTransaction();
          ++began;
        } catch (const InvalidOperationError&) {
          ++invalid;
          refused.set_value();
        }
      });
    }
    // The wait happens while the lock is still held. If both threads had passed the check, both
    // would be stuck in their statements and no refusal would arrive within five seconds.
    EXPECT_EQ(refused.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "both threads passed the depth check";
  }
  // The joins come after the scope that holds the lock. Inside it the winner could never finish
  // its begin, and the join would hang.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(began.load(), 1);
  EXPECT_EQ(invalid.load(), 1);
  EXPECT_FALSE(Autocommit());
  EXPECT_EQ(Depth(), 1);
  conn_->Rollback();
}

// Each of the 200 savepoints has to take a depth of its own, 0 to 199, whatever the order of the
// threads.
TEST_F(SQLiteTransactionTest, SavepointsOnSeveralThreadsTakeDistinctDepths) {
  constexpr int kThreads = 4;
  constexpr int kEach = 50;
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // Each thread appends to its own list, so the lists need no lock.
      for (int n = 0; n < kEach; ++n) names[static_cast<size_t>(i)].push_back(conn_->SaveTransactionPoint());
    });
  }
  for (std::thread& t : threads) t.join();
  // A multiset keeps duplicates, so two savepoints at the same depth would show as a difference
  // and not collapse into one.
  std::multiset<int> depths;
  for (const auto& list : names) {
    for (const std::string& name : list) depths.insert(std::stoi(name.substr(name.find('D') + 1)));
  }
  std::multiset<int> expected;
  for (int d = 0; d < kThreads * kEach; ++d) expected.insert(d);
  EXPECT_EQ(depths, expected);
  EXPECT_EQ(Depth(), kThreads * kEach);
  conn_->Rollback();
  EXPECT_TRUE(Autocommit());
}

TEST_F(SQLiteTransactionTest, FailedStatementsGiveTheirClaimBack) {
  // Each failing statement leaves the depth it found: a savepoint the library
  // refuses, a release of a savepoint the library no longer has, a commit
  // the library refuses.
  conn_->BeginTransaction();
  const std::string sp = conn_->SaveTransactionPoint();
  // Sent as plain SQL, the release removes the savepoint in the library while the connection goes
  // on counting it.
  conn_->Execute("release " + sp);  // behind the connection's back
  // The name still fits the counted depth, so it passes the name check and the library is the one
  // to refuse it. The depth remains 2.
  EXPECT_THROW(conn_->Release(sp), SQLiteException);
  EXPECT_EQ(Depth(), 2);
  conn_->Rollback();
  auto closed = Open();
  closed->Close();
  EXPECT_THROW(closed->BeginTransaction(), SQLiteException);
  EXPECT_THROW((void)closed->SaveTransactionPoint(), SQLiteException);
  // Both calls above failed on the closed connection. Had either kept the level it claimed, the
  // connection would report a transaction that does not exist.
  EXPECT_FALSE(closed->IsInTransaction());
  EXPECT_TRUE(Autocommit());
}

// With no transaction open beforehand, the outermost call commits when its action returns, and the
// tool sees the rows of both levels.
TEST_F(SQLiteTransactionTest, RunInTransactionCommitsWithoutOuterTransaction) {
  conn_->RunInTransaction([&] {
    Insert(1);
    conn_->RunInTransaction([&] { Insert(2); });
  });
  EXPECT_FALSE(conn_->IsInTransaction());
  EXPECT_TRUE(Autocommit());
  EXPECT_EQ(Rows(), "1,2\n");
}

TEST_F(SQLiteTransactionTest, AutocommitIsBackAfterEveryFailure) {
  // A failing savepoint on a closed connection, a failing begin and a failing statement inside.
  auto other = Open();
  other->Close();
  EXPECT_THROW(other->BeginTransaction(), SQLiteException);
  EXPECT_FALSE(other->IsInTransaction());
  EXPECT_THROW(other->RunInTransaction([] {}), SQLiteException);
  EXPECT_FALSE(other->IsInTransaction());

  // An exception that has nothing to do with the database also rolls back, and it reaches the
  // caller with its own type.
  EXPECT_THROW(conn_->RunInTransaction([] { throw std::runtime_error("script failed"); }), std::runtime_error);
  EXPECT_TRUE(Autocommit());
  EXPECT_FALSE(conn_->IsInTransaction());
  // The library ends the transaction itself on a failed commit of a deferred constraint.
  conn_->Execute("create table parent(id integer primary key)");
  // A deferred constraint is checked at commit. The insert of 9 without a parent therefore
  // succeeds, and the error comes from Commit.
  conn_->Execute("create table child(p references parent(id) deferrable initially deferred)");
  conn_->Execute("pragma foreign_keys = on");
  conn_->BeginTransaction();
  conn_->Execute("insert into child values (9)");
  EXPECT_THROW(conn_->Commit(), SQLiteException);
  // The constraint keeps the transaction open: depth and library agree, and rollback ends it.
  EXPECT_EQ(conn_->IsInTransaction(), !Autocommit());
  conn_->Rollback();
  EXPECT_TRUE(Autocommit());
  EXPECT_FALSE(conn_->IsInTransaction());
}

// A commit that fails with Busy must leave the transaction open, so that the same Commit can be
// called again once the other side lets go.
TEST_F(SQLiteTransactionTest, BusyCommitKeepsTheTransactionForARetry) {
  // The row gives the other connection something to stop on. With a row returned and the scan
  // unfinished, its read lock stays on the file.
  Insert(0);
  // With a zero timeout the commit fails at once; the reader is on this same thread, so waiting
  // could not help.
  conn_->SetBusyTimeout(TimeSpan());
  conn_->BeginTransaction();
  Insert(1);
  // Another connection (another path text, so another lock) holds a read lock mid-scan.
  auto reader_conn = std::make_shared<SQLiteConnection>(
      std::filesystem::path(Path()).parent_path().string() + "/./test.db");
  auto reader = reader_conn->CreateCommand("select x from t")->ExecuteReader();
  ASSERT_TRUE(reader->Read());
  try {
    conn_->Commit();
    FAIL() << "committed";
  } catch (const SQLiteException& e) {
    EXPECT_EQ(e.Result, SQLite3::Result::Busy);
  }
  EXPECT_TRUE(conn_->IsInTransaction());
  EXPECT_FALSE(Autocommit());
  // Disposing the reader drops its read lock, the one thing that stood in the way of the commit.
  reader->Dispose();
  conn_->Commit();
  EXPECT_FALSE(conn_->IsInTransaction());
  conn_->Close();
  EXPECT_EQ(Rows(), "0,1\n");
}

// A savepoint taken outside a transaction opens one, so releasing it is a commit and can be Busy
// in the same way. The failed release has to keep both the depth and the name, because the retry
// uses the same name.
TEST_F(SQLiteTransactionTest, BusyReleaseOfTheOutermostSavepointKeepsIt) {
  conn_->SetBusyTimeout(TimeSpan());
  const std::string sp = conn_->SaveTransactionPoint();
  Insert(1);
  auto reader_conn = std::make_shared<SQLiteConnection>(
      std::filesystem::path(Path()).parent_path().string() + "/./test.db");
  conn_->Execute("insert into t values (2)");
  // Any unfinished read will do. sqlite_master has at least the entry for t, so the first Read
  // returns a row and the read lock stays.
  auto reader = reader_conn->CreateCommand("select 1 from sqlite_master")->ExecuteReader();
  ASSERT_TRUE(reader->Read());
  EXPECT_THROW(conn_->Release(sp), SQLiteException);
  EXPECT_TRUE(conn_->IsInTransaction());
  reader->Dispose();
  conn_->Release(sp);
  EXPECT_TRUE(Autocommit());
  EXPECT_EQ(Rows(), "1,2\n");
}

TEST_F(SQLiteTransactionTest, RunInDatabaseLockHoldsThePathLock) {
  bool ran = false;
  conn_->RunInDatabaseLock([&] {
    // The attempt is made from another thread because the lock is re-entrant: on the holding
    // thread try_lock would succeed and show nothing.
    std::thread other([&] { EXPECT_FALSE(conn_->SyncObject()->try_lock()); });
    other.join();
    Insert(1);  // re-entrant
    ran = true;
  });
  EXPECT_TRUE(ran);
  // An exception from the action passes through unchanged.
  EXPECT_THROW(conn_->RunInDatabaseLock([] { throw std::runtime_error("x"); }), std::runtime_error);
  try {
    conn_->RunInDatabaseLock(nullptr);
    ADD_FAILURE() << "ran";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Value cannot be null.");
    EXPECT_EQ(e.ParamName, "action");
  }
  EXPECT_TRUE(conn_->SyncObject()->try_lock());
  // Gives back the hold that the successful try_lock took.
  conn_->SyncObject()->unlock();
}

}  // namespace
