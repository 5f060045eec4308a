// Writers on their own threads and connections to one path: the path lock
// keeps their statements apart, so nothing is lost and no one sees Busy.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "src/db/sqlite_command.h"
#include "src/db/sqlite_exception.h"
#include "src/db/sqlite_reader.h"
#include "tests/db/db_test_support.h"

namespace {

// There is no shared setup: each test opens its connections itself, since how many there are and
// which threads use them is what the tests vary.
class SQLiteConcurrencyTest : public db_test::DbTest {};

// Eight writers with a connection each insert 500 rows. The final 4000 total rows show that none
// was lost, and 4000 distinct writer and n pairs that none was stored twice.
TEST_F(SQLiteConcurrencyTest, EightWritersLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kRows = 500;
  // The table must exist before the first thread starts, because the writers insert at once.
  Open()->Execute("create table t(writer integer, n integer, payload text)");
  std::atomic<int> failures{0};
  std::vector<std::string> errors(kThreads);
  std::vector<std::thread> threads;
  for (int w = 0; w < kThreads; ++w) {
    threads.emplace_back([&, w] {
      try {
        auto conn = Open();
        auto insert = [&](int n) {
          // The payload is 40 copies of the writer's own letter, from 'a' for writer 0 to 'h' for
          // writer 7.
          conn->Execute("insert into t values (?, ?, ?)", {int32_t{w}, int32_t{n}, std::string(40, 'a' + w)});
        };
        for (int n = 0; n < kRows; ++n) {
          // Even writers use an explicit transaction per row and odd ones a bare statement, so
          // both ways of writing compete for the file.
          if (w % 2 == 0) {
            conn->RunInTransaction([&] { insert(n); });
          } else {
            insert(n);
          }
          // Reads on the same path interleave with the writers.
          if (n % 100 == 0) {
            auto count = conn->CreateCommand("select count(*) from t where writer = ?", {int32_t{w}});
            // The count is limited to this writer's rows, so it is exact whatever the others do: 1
            // at n = 0, 101 at n = 100.
            if (count->ExecuteScalar<int32_t>() != n + 1) throw std::runtime_error("lost a row");
          }
        }
        conn->Close();
      } catch (const std::exception& e) {
        // An exception leaving a thread function would end the process, so the text is kept for
        // the main thread. Each writer touches just its own slot of a vector sized beforehand, so
        // no lock is needed.
        errors[static_cast<size_t>(w)] = e.what();
        ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& e : errors) EXPECT_EQ(e, "");
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(db_test::Cli(Path(), "select count(*), count(distinct writer || ':' || n) from t;"), "4000|4000\n");
}

// Four threads take 200 savepoints on one connection and check the shape of each name. The
// shortest valid name has four characters, such as S0D0.
TEST_F(SQLiteConcurrencyTest, SavepointsFromSeveralThreadsOnOneConnection) {
  auto conn = Open();
  std::vector<std::thread> threads;
  std::atomic<int> malformed{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int n = 0; n < 50; ++n) {
        const std::string name = conn->SaveTransactionPoint();
        if (name.size() < 4 || name[0] != 'S' || name.find('D') == std::string::npos) ++malformed;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(malformed.load(), 0);
  EXPECT_TRUE(conn->IsInTransaction());
  // Rollback without a name ends the whole transaction with all its savepoints.
  conn->Rollback();
  EXPECT_FALSE(conn->IsInTransaction());
}

// The names are available without a call to Read, and the threads may race to be the first to ask
// for them.
TEST_F(SQLiteConcurrencyTest, SharedReaderFillsItsNamesOnce) {
  auto conn = Open();
  auto reader = conn->CreateCommand("select 1 as a, 2 as b")->ExecuteReader();
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      if (reader->ColumnLength() != 2 || reader->GetOrdinal("b") != 1) ++wrong;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
