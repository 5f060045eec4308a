// Opening and closing connections, path locks and script handles.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "src/db/db_errors.h"
#include "src/db/sqlite_command.h"
#include "src/db/sqlite_exception.h"
#include "src/db/sqlite_handle.h"
#include "src/db/sqlite_reader.h"
#include "tests/db/db_test_support.h"

namespace {

using R = SQLite3::Result;

// Tests open their own connections, because the way a connection is opened and closed is what they
// examine.
class SQLiteConnectionTest : public db_test::DbTest {};

// An empty path is a caller's mistake, so it raises ArgumentError with the parameter's name, not
// an SQLiteException with a result code.
TEST_F(SQLiteConnectionTest, EmptyPathIsRefused) {
  try {
    SQLiteConnection conn("");
    FAIL() << "opened";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Must be specified");
    EXPECT_EQ(e.ParamName, "databasePath");
  }
}

// ReadWrite without the create flag must not bring a file into being. The last check makes sure
// that the failed attempt left nothing on disk.
TEST_F(SQLiteConnectionTest, OpenWithoutCreateOnMissingFileNamesPathAndResult) {
  const std::string path = Path("missing.db");
  try {
    SQLiteConnection conn(path, SQLiteOpenFlags::ReadWrite);
    FAIL() << "opened";
  } catch (const SQLiteException& e) {
    EXPECT_EQ(e.Result, R::CannotOpen);
    EXPECT_EQ(std::string(e.what()), "Could not open database file: " + path + " (CannotOpen)");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SQLiteConnectionTest, PathWithANulIsRefusedAsAnOpenError) {
  const std::string before = Path("cut.db");
  // The explicit length 4 is needed: built from the literal alone, the string would end at its
  // leading NUL and be empty.
  const std::string path = before + std::string("\0.db", 4);
  try {
    SQLiteConnection conn(path);
    FAIL() << "opened";
  } catch (const SQLiteException& e) {
    EXPECT_EQ(e.Result, R::CannotOpen);
    // The NUL is printed as a backslash and a 0, so the message shows the whole path and does not
    // stop in the middle.
    EXPECT_EQ(std::string(e.what()), "Could not open database file: " + before + "\\0.db (CannotOpen)");
  }
  // The file named by the text before the U+0000 is not made.
  EXPECT_FALSE(std::filesystem::exists(before));
}

// Two promises order the threads: holding tells that the lock is taken, and done lets the holder
// go. The calls in between have to finish while another thread owns the lock.
TEST_F(SQLiteConnectionTest, HandleCallsDoNotWaitForThePathLock) {
  auto conn = Open();
  // Another thread holds the path lock around a block of work.
  std::promise<void> holding;
  std::promise<void> done;
  std::thread holder([&] {
    conn->RunInDatabaseLock([&] {
      holding.set_value();
      done.get_future().wait();
    });
  });
  // Without this wait the calls could run before the lock is taken, and the test would pass
  // without proving anything.
  holding.get_future().wait();
  // launch::async forces a thread of its own. A deferred call would not start during wait_for,
  // which would then never report ready.
  auto calls = std::async(std::launch::async, [&] {
    conn->SetBusyTimeout(TimeSpan::FromMilliseconds(250));
    conn->EnableLoadExtension(0);
  });
  const bool finished = calls.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  // The lock is let go before anything is asserted. If the calls did block, they can finish now,
  // and neither join nor the future's destructor hangs.
  done.set_value();
  holder.join();
  EXPECT_TRUE(finished) << "BusyTimeout or EnableLoadExtension waited for the path lock";
  // get() rethrows an exception from the calls, which would otherwise go unnoticed.
  calls.get();
  EXPECT_EQ(conn->BusyTimeout(), TimeSpan::FromMilliseconds(250));
}

TEST_F(SQLiteConnectionTest, NewConnectionState) {
  auto conn = Open();
  EXPECT_TRUE(conn->Connected());
  EXPECT_NE(conn->Handle(), SQLiteConnection::NullHandle);
  EXPECT_EQ(conn->DatabasePath(), Path());
  // 100 ms is the timeout a connection has before anyone sets one.
  EXPECT_EQ(conn->BusyTimeout(), TimeSpan::FromMilliseconds(100));
  EXPECT_FALSE(conn->IsInTransaction());
  EXPECT_NO_THROW(conn->EnableLoadExtension(0));
}

// Closing clears the handle but keeps the path and the busy timeout readable, and a second Close
// does nothing. Calls that need the handle report Misuse.
TEST_F(SQLiteConnectionTest, CloseTwiceThenClosedState) {
  auto conn = Open();
  conn->SetBusyTimeout(TimeSpan::FromSeconds(2));
  conn->Close();
  EXPECT_NO_THROW(conn->Close());
  EXPECT_FALSE(conn->Connected());
  EXPECT_EQ(conn->Handle(), SQLiteConnection::NullHandle);
  EXPECT_EQ(conn->DatabasePath(), Path());
  EXPECT_EQ(conn->BusyTimeout(), TimeSpan::FromSeconds(2));
  try {
    conn->EnableLoadExtension(1);
    FAIL() << "switched";
  } catch (const SQLiteException& e) {
    EXPECT_EQ(e.Result, R::Misuse);
  }
}

// Both connections are opened at the same moment, so the two lookups of the path's lock may
// collide and still have to yield the same object.
TEST_F(SQLiteConnectionTest, ConnectionsOnOnePathShareOneLockAcrossThreads) {
  std::shared_ptr<SQLiteConnection> a, b;
  std::thread ta([&] { a = Open(); });
  std::thread tb([&] { b = Open(); });
  ta.join();
  tb.join();
  EXPECT_EQ(a->SyncObject(), b->SyncObject());
  // Path texts are compared exactly: another spelling of the same file gets another lock.
  auto c = std::make_shared<SQLiteConnection>(std::filesystem::path(Path()).parent_path().string() + "/./test.db");
  EXPECT_NE(a->SyncObject(), c->SyncObject());
}

// Two rows are stored and one is read, so the statement is still in progress when Close runs.
TEST_F(SQLiteConnectionTest, CloseWithOpenReaderRaisesBusyAndStillReleasesTheFile) {
  auto conn = Open();
  conn->Execute("create table t(x)");
  conn->Execute("insert into t values (1), (2)");
  auto reader = conn->CreateCommand("select x from t")->ExecuteReader();
  ASSERT_TRUE(reader->Read());
  try {
    conn->Close();
    FAIL() << "closed";
  } catch (const SQLiteException& e) {
    EXPECT_EQ(e.Result, R::Busy);
    EXPECT_STREQ(e.what(), "unable to close due to unfinalized statements or unfinished backups");
  }
  // Although Close threw, the connection counts as closed and takes no new commands.
  EXPECT_FALSE(conn->Connected());
  EXPECT_THROW(conn->CreateCommand("select 1"), SQLiteException);
  // The reader still works on the statement it owns, and disposing it lets the handle go.
  EXPECT_EQ(reader->GetInt32(0), 1);
  EXPECT_TRUE(reader->Read());
  reader->Dispose();
  // The tool can begin an exclusive transaction only once the reader's lock on the file is gone.
  // Two rows plus its own make 3.
  EXPECT_EQ(db_test::Cli(Path(), "begin exclusive; insert into t values (3); commit; select count(*) from t;"),
            "3\n");
}

// The reader goes out of scope without Dispose. A statement that outlived it would make the Close
// below raise Busy.
TEST_F(SQLiteConnectionTest, DroppedReaderFinalizesItsStatement) {
  auto conn = Open();
  conn->Execute("create table t(x)");
  {
    auto reader = conn->CreateCommand("select x from t")->ExecuteReader();
    (void)reader->Read();
  }
  EXPECT_NO_THROW(conn->Close());
}

// A script handle stands for one registration of a pointer, not for the address alone, so it has
// to answer null once that registration has ended or been replaced.
TEST_F(SQLiteConnectionTest, ScriptHandleGoesStaleAtClose) {
  auto conn = Open();
  const auto handle = SQLiteHandle::Of(conn->Handle(), SQLiteHandle::Kind::Database);
  ASSERT_TRUE(handle.has_value());
  EXPECT_EQ(handle->LiveDatabase(), conn->Handle());
  // The layer owns it: scripts may use it but not close it.
  EXPECT_EQ(handle->LiveDatabase(/*scriptOwned=*/true), nullptr);
  // The kind is checked as well: a database handle never passes for a statement.
  EXPECT_EQ(handle->LiveStatement(), nullptr);
  conn->Close();
  EXPECT_EQ(handle->LiveDatabase(), nullptr);
  // A new object at the same address does not revive an old handle.
  SQLite3::DbHandle raw = nullptr;
  ASSERT_EQ(SQLite3::Open(Path().c_str(), raw), R::OK);
  const SQLiteHandle fresh = SQLiteHandle::Register(raw, SQLiteHandle::Kind::Database, SQLiteHandle::Owner::Script);
  // Registering the same pointer again stands in for a new database at a reused address. The first
  // handle goes stale even though the address is equal, and the second works.
  const SQLiteHandle reused = SQLiteHandle::Register(raw, SQLiteHandle::Kind::Database, SQLiteHandle::Owner::Script);
  EXPECT_EQ(fresh.LiveDatabase(), nullptr);
  EXPECT_EQ(reused.LiveDatabase(true), raw);
  // The entry is removed before the pointer is closed, so no handle stays valid for freed memory.
  SQLiteHandle::Unregister(raw);
  SQLite3::Close(raw);
  EXPECT_EQ(SQLiteHandle::Of(nullptr, SQLiteHandle::Kind::Database), std::nullopt);
}

// A quote inside a name is doubled within the quoted name. Without an explicit index name, table
// and columns are joined with underscores first and the result is quoted as a whole: we"ird, a and
// b"c become "we""ird_a_b""c".
TEST_F(SQLiteConnectionTest, CreateIndexQuotesEveryName) {
  auto conn = Open();
  conn->Execute("create table \"we\"\"ird\"(a, \"b\"\"c\")");
  conn->CreateIndex("we\"ird", std::vector<std::string>{"a", "b\"c"});
  conn->CreateIndex("ix", "we\"ird", "a", /*unique=*/true);
  EXPECT_EQ(db_test::Cli(Path(), "select name, sql from sqlite_master where type='index' order by name;"),
            "ix|CREATE UNIQUE INDEX \"ix\" on \"we\"\"ird\"(\"a\")\n"
            "we\"ird_a_b\"c|CREATE INDEX \"we\"\"ird_a_b\"\"c\" on \"we\"\"ird\"(\"a\", \"b\"\"c\")\n");
}

TEST_F(SQLiteConnectionTest, CreateIndexFormsOfOrdinaryNames) {
  auto conn = Open();
  conn->Execute("create table items(a, b)");
  // Creating an index changes no rows, so the returned count is 0.
  EXPECT_EQ(conn->CreateIndex("items", std::vector<std::string>{"a", "b"}), 0);
  conn->CreateIndex("items", "b", true);
  // With three names the first is the index, then come table and column. The two-name form above
  // derives the index name items_b.
  conn->CreateIndex("byA", "items", "a");
  EXPECT_EQ(db_test::Cli(Path(), "select sql from sqlite_master where type='index' order by name;"),
            "CREATE INDEX \"byA\" on \"items\"(\"a\")\n"
            "CREATE INDEX \"items_a_b\" on \"items\"(\"a\", \"b\")\n"
            "CREATE UNIQUE INDEX \"items_b\" on \"items\"(\"b\")\n");
}

}  // namespace
