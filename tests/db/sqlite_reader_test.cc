// Readers: stepping, column conversion, names, disposal.
#include <gtest/gtest.h>

#include "src/db/db_errors.h"
#include "src/db/sqlite_command.h"
#include "src/db/sqlite_exception.h"
#include "src/db/sqlite_reader.h"
#include "tests/db/db_test_support.h"

namespace {

using Col = SQLite3::ColType;

// Setup stores one row with a value of each storage class. The integer 5000000001 is wider than 32
// bits, so a narrowing read shows, and column n holds a NULL.
class SQLiteReaderTest : public db_test::DbTest {
 protected:
  void SetUp() override {
    conn_ = Open();
    conn_->Execute("create table t(i integer, r real, s text, b blob, n)");
    conn_->Execute("insert into t values (?, ?, ?, ?, ?)",
                   {int64_t{5000000001}, 2.5, std::string("x"), Bytes{1, 2}, std::monostate{}});
  }
  std::shared_ptr<SQLiteReader> Select(const std::string& sql) { return conn_->CreateCommand(sql)->ExecuteReader(); }
  std::shared_ptr<SQLiteConnection> conn_;
};

// Reaching the end does not finalize the statement. Close therefore still throws, and a caller has
// to dispose the reader even when it returned no rows.
TEST_F(SQLiteReaderTest, NoRowsGivesFalseAndKeepsTheStatementOpen) {
  auto reader = Select("select * from t where 0");
  EXPECT_FALSE(reader->Read());
  EXPECT_THROW(conn_->Close(), SQLiteException);
}

// The library restarts a finished statement when it is stepped again, so the reader has to
// remember the end itself. Otherwise the third Read would return the first row once more.
TEST_F(SQLiteReaderTest, ReadAfterTheLastRowDoesNotRunTheQueryAgain) {
  auto reader = Select("select i from t");
  EXPECT_TRUE(reader->Read());
  EXPECT_FALSE(reader->Read());
  EXPECT_FALSE(reader->Read());
  EXPECT_FALSE(reader->Read());
}

// False from Read is not always final: after a busy step the next Read tries again, while after
// the last row it stays false.
TEST_F(SQLiteReaderTest, BusyReadIsRetriedOnceTheOtherProcessLetsGo) {
  conn_->Execute("insert into t (i) values (7)");
  db_test::CliSession cli(Path());
  cli.Send("begin exclusive; select 'locked';");
  // Waiting for the printed word makes sure that the other process holds its exclusive lock before
  // the first Read.
  ASSERT_TRUE(cli.WaitFor("locked\n")) << cli.Output();
  // A zero timeout makes the step give up at once instead of waiting for the lock.
  conn_->SetBusyTimeout(TimeSpan());
  auto reader = Select("select i from t order by i");
  EXPECT_FALSE(reader->Read());
  EXPECT_FALSE(reader->Read());
  cli.Send("commit; select 'free';");
  ASSERT_TRUE(cli.WaitFor("free\n")) << cli.Output();
  // The scan starts at its first row: 7 sorts before 5000000001, so the two failed attempts
  // skipped nothing.
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetInt64(0), 7);
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetInt64(0), 5000000001);
  EXPECT_FALSE(reader->Read());
  EXPECT_FALSE(reader->Read());
}

// A failing step is not thrown from Read, so the return value alone does not tell an error from
// the end of the rows.
TEST_F(SQLiteReaderTest, StepErrorReadsAsFalse) {
  auto reader = Select("select abs(-9223372036854775808)");
  EXPECT_FALSE(reader->Read());
  EXPECT_FALSE(reader->Read());
  reader->Dispose();
  EXPECT_NO_THROW(conn_->Close());
}

TEST_F(SQLiteReaderTest, TextKeepsAnEmbeddedNul) {
  const std::string text("a\0b\0", 4);
  // length() of a text stops at the first NUL and would give 1. The cast to blob makes it count
  // all 4 bytes that were bound.
  auto reader = conn_->CreateCommand("select ?, length(cast(? as blob))", {text, text})->ExecuteReader();
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetString(0), std::optional<std::string>(text));
  EXPECT_EQ(reader->GetValue(0), SQLiteValue(text));
  EXPECT_EQ(reader->GetInt32(1), 4);
}

// Without a target type the storage class picks the result, and integers and reals come back in
// their 32-bit forms.
TEST_F(SQLiteReaderTest, GetValueWithoutTypeReadsTheStorageClass) {
  auto reader = Select("select i, r, s, b, n from t");
  ASSERT_TRUE(reader->Read());
  // A 64-bit integer comes back through the library's 32-bit reading.
  EXPECT_EQ(reader->GetValue(0), SQLiteValue{int32_t{705032705}});
  EXPECT_EQ(reader->GetValue(1), SQLiteValue{2.5f});
  EXPECT_EQ(reader->GetValue(2), SQLiteValue{std::string("x")});
  EXPECT_EQ(reader->GetValue(3), SQLiteValue(Bytes{1, 2}));
  EXPECT_EQ(reader->GetValue(4), SQLiteValue{});
  // An index below 0 or past the last column gives an empty value, not an error, and so looks the
  // same as a NULL.
  EXPECT_EQ(reader->GetValue(-1), SQLiteValue{});
  EXPECT_EQ(reader->GetValue(9), SQLiteValue{});
  EXPECT_EQ(reader->GetValue(0, SQLiteType::Enum("SQLite3.ColType")), SQLiteValue{int32_t{705032705}});
  EXPECT_EQ(reader->GetDBType(3), Col::Blob);
  // The library numbers its storage classes from 1, so 0 stands for no column.
  EXPECT_EQ(reader->GetDBType(-1), static_cast<Col>(0));
}

// A NULL never raises a conversion error. Numbers, dates and GUIDs come back as their default, so
// a caller needs IsDBNull to tell a NULL from a stored 0.
TEST_F(SQLiteReaderTest, NullColumnGivesDefaults) {
  auto reader = Select("select n from t");
  ASSERT_TRUE(reader->Read());
  EXPECT_TRUE(reader->IsDBNull(0));
  EXPECT_EQ(reader->GetInt32(0), 0);
  EXPECT_EQ(reader->GetString(0), std::nullopt);
  EXPECT_EQ(reader->GetBytes(0), std::nullopt);
  EXPECT_EQ(reader->GetDateTime(0), DateTime());
  EXPECT_EQ(reader->GetGuid(0), Guid());
  EXPECT_FALSE(reader->GetBoolean(0));
}

// Narrow integer targets keep the low bits: 300 - 256 = 44, -129 + 256 = 127, 70000 - 65536 =
// 4464. There is no range error. A boolean is true for 1 and false for 2.
TEST_F(SQLiteReaderTest, TargetConversions) {
  auto reader = Select("select 2, 1, 300, -129, 70000, 'abc', 2.75, 4294967297");
  ASSERT_TRUE(reader->Read());
  EXPECT_FALSE(reader->GetBoolean(0));
  EXPECT_TRUE(reader->GetBoolean(1));
  EXPECT_EQ(reader->GetByte(2), 44);
  EXPECT_EQ(reader->GetValue<int8_t>(3), 127);
  EXPECT_EQ(reader->GetInt16(4), 4464);
  EXPECT_EQ(reader->GetValue<uint16_t>(4), 4464);
  EXPECT_EQ(reader->GetInt32(5), 0);  // the library's own conversion of a text
  EXPECT_EQ(reader->GetFloat(6), 2.75f);
  EXPECT_EQ(reader->GetValue<uint32_t>(7), 1u);
  EXPECT_EQ(reader->GetBytes(5), (Bytes{'a', 'b', 'c'}));
}

// Lookup by name respects case, and of two columns with the same name the first one wins.
TEST_F(SQLiteReaderTest, ColumnNames) {
  auto reader = Select("select i as Id, s as name, s as name from t");
  EXPECT_EQ(reader->ColumnLength(), 3);
  EXPECT_EQ(reader->GetOrdinal("Id"), 0);
  EXPECT_EQ(reader->GetOrdinal("id"), -1);
  EXPECT_EQ(reader->GetOrdinal("name"), 1);
  EXPECT_EQ(reader->GetName(2), std::optional<std::string>("name"));
  EXPECT_EQ(reader->GetName(3), std::nullopt);
  EXPECT_EQ(reader->GetName(-1), std::nullopt);
  reader->Dispose();
  // Names read before disposal stay.
  EXPECT_EQ(reader->ColumnLength(), 3);
  // A reader closed before its names were ever asked for has none to give: the length is 0 and
  // each lookup gives -1.
  auto unread = Select("select 1");
  unread->Close();
  EXPECT_EQ(unread->ColumnLength(), 0);
  EXPECT_EQ(unread->GetOrdinal("1"), -1);
}

// A value that cannot be converted costs the caller the whole reader, not just the one column.
TEST_F(SQLiteReaderTest, ConversionErrorDisposesTheReader) {
  // The query yields two rows on purpose: with a second row waiting, false from Read below means
  // that the reader was disposed, not that the rows ran out.
  auto reader = Select("select s, s from t union all select s, s from t");
  ASSERT_TRUE(reader->Read());
  EXPECT_THROW(reader->GetDateTime(0), FormatError);
  EXPECT_FALSE(reader->Read());
  EXPECT_EQ(reader->GetValue(0), SQLiteValue{});
  auto guid = Select("select s from t");
  ASSERT_TRUE(guid->Read());
  EXPECT_THROW(guid->GetGuid(0), FormatError);
  auto other = Select("select s from t");
  ASSERT_TRUE(other->Read());
  try {
    (void)other->GetValue(0, SQLiteType::FromName("System.Uri"));
    FAIL() << "read";
  } catch (const NotSupportedError& e) {
    EXPECT_STREQ(e.what(), "Don't know how to read System.Uri");
  }
  // An unknown target type disposes the reader just as a malformed text does, which lets the
  // connection close below.
  EXPECT_FALSE(other->Read());
  // Nothing is left open.
  EXPECT_NO_THROW(conn_->Close());
}

// Dispose may be called twice, and afterwards the getters answer with defaults. IsDBNull says
// false although there is no value, so it cannot be used to detect a disposed reader.
TEST_F(SQLiteReaderTest, DisposedReaderAnswersDefaults) {
  auto reader = Select("select i from t");
  ASSERT_TRUE(reader->Read());
  reader->Dispose();
  reader->Dispose();
  EXPECT_FALSE(reader->Read());
  EXPECT_EQ(reader->GetInt64(0), 0);
  EXPECT_FALSE(reader->IsDBNull(0));
  EXPECT_EQ(reader->GetDBType(0), static_cast<Col>(0));
}

}  // namespace
