// Commands: storage of every bindable type, parameter order, step outcomes.
#include <gtest/gtest.h>

#include "src/db/db_errors.h"
#include "src/db/sqlite_command.h"
#include "src/db/sqlite_exception.h"
#include "src/db/sqlite_reader.h"
#include "tests/db/db_test_support.h"

namespace {

using R = SQLite3::Result;

// Each test starts with an open connection and an empty one-column table t. conn_ is a shared
// pointer because a command can also be built straight from it, as ClosedConnection does.
class SQLiteCommandTest : public db_test::DbTest {
 protected:
  void SetUp() override {
    conn_ = Open();
    conn_->Execute("create table t(v)");  // no affinity: values keep the class they were bound with
  }
  std::shared_ptr<SQLiteConnection> conn_;
};

// Runs f and checks both the result code and the exact message. ADD_FAILURE only records a missing
// error, so the caller goes on to its remaining cases. An exception of another type is not caught
// here and ends the calling test.
template <typename F>
void ExpectSQLiteError(F&& f, R result, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const SQLiteException& e) {
    EXPECT_EQ(e.Result, result) << e.what();
    EXPECT_EQ(std::string(e.what()), message);
  }
}

struct StoredCase {
  SQLiteValue value;
  std::string expected;  // typeof(v)|quote(v)|hex(v) as the sqlite3 tool prints it
};

// Binds one value per row, then lets the sqlite3 tool describe the stored rows, so a matching
// mistake in the layer's own reading code cannot hide a wrong write.
TEST_F(SQLiteCommandTest, EveryBindableTypeIsStoredAsTheToolSeesIt) {
  // hex() of a number is the hex of its printed text: -42 gives 2D 34 32, the characters '-', '4'
  // and '2'. For the text with an embedded NUL, quote() stops after 'a' and only hex() shows that
  // three bytes were stored. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it would
  // change if the value passed through one. The milliseconds of the DateTime do not reach the
  // file.
  const std::vector<StoredCase> cases = {
      {std::monostate{}, "null|NULL|"},
      {int32_t{-42}, "integer|-42|2D3432"},
      {std::string("h\xc3\xa9llo"), "text|'h\xc3\xa9llo'|68C3A96C6C6F"},
      {std::string("a\0b", 3), "text|'a'|610062"},
      {uint8_t{255}, "integer|255|323535"},
      {uint16_t{65535}, "integer|65535|3635353335"},
      {int8_t{-128}, "integer|-128|2D313238"},
      {int16_t{-32768}, "integer|-32768|2D3332373638"},
      {true, "integer|1|31"},
      {false, "integer|0|30"},
      {uint32_t{4294967295u}, "integer|4294967295|34323934393637323935"},
      {int64_t{9007199254740993}, "integer|9007199254740993|39303037313939323534373430393933"},
      {1.5f, "real|1.5|312E35"},
      {0.25, "real|0.25|302E3235"},
      {Decimal::Parse("12.125"), "real|12.125|31322E313235"},
      {TimeSpan(12345678), "integer|12345678|3132333435363738"},
      {DateTime(2024, 2, 29, 13, 5, 9, 999), "text|'2024-02-29 13:05:09'|323032342D30322D32392031333A30353A3039"},
      // 2024-01-01 08:00 at +08:00 is midnight UTC.
      {DateTimeOffset(DateTime(2024, 1, 1, 8, 0, 0), TimeSpan::FromSeconds(8 * 3600)),
       "integer|638396640000000000|363338333936363430303030303030303030"},
      {EnumValue{7, "SQLite3.ColType"}, "integer|7|37"},
      {Bytes{0x00, 0x01, 0xff}, "blob|X'0001FF'|0001FF"},
      {Bytes{}, "blob|X''|"},
      {Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E"),
       "text|'0f8fad5b-d9cb-469f-a165-70867728950e'|"
       "30663866616435622D643963622D343639662D613136352D373038363737323839353065"},
  };
  std::string expected;
  // Insertion order gives rising rowids, and the query sorts by them, so line n of the output
  // belongs to case n.
  for (const StoredCase& c : cases) {
    conn_->Execute("insert into t values (?)", {c.value});
    expected += c.expected + "\n";
  }
  EXPECT_EQ(db_test::Cli(Path(), "select typeof(v), quote(v), hex(v) from t order by rowid;"), expected);
}

// The opposite direction: the tool writes and the reader converts. The Read calls below follow the
// order of the inserted values, so a value added in the middle needs its own Read at the same
// place.
TEST_F(SQLiteCommandTest, ValuesWrittenByTheToolReadBack) {
  db_test::Cli(Path(),
               "insert into t values (1), (3000000000), (2.5), ('2023-12-31 23:59:58'),"
               " ('0f8fad5b-d9cb-469f-a165-70867728950e'), (x'CAFE'), (638396640000000000), ('text'), (null);");
  auto reader = conn_->CreateCommand("select v from t order by rowid")->ExecuteReader();
  ASSERT_TRUE(reader->Read());
  EXPECT_TRUE(reader->GetBoolean(0));
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetInt64(0), 3000000000);
  // 3000000000 is above the signed 32-bit limit of 2147483647 but fits an unsigned 32-bit integer,
  // so the value must come back unchanged.
  EXPECT_EQ(reader->GetValue<uint32_t>(0), 3000000000u);
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetDouble(0), 2.5);
  EXPECT_EQ(reader->GetDecimal(0), Decimal::Parse("2.5"));
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetDateTime(0), DateTime(2023, 12, 31, 23, 59, 58));
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetGuid(0).ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetBytes(0), (Bytes{0xca, 0xfe}));
  ASSERT_TRUE(reader->Read());
  // The same stored integer is read as two types. Both are kept as a plain tick count, so the
  // requested type alone decides what the number means.
  EXPECT_EQ(reader->GetDateTimeOffset(0).UtcTicks(), DateTime(2024, 1, 1).Ticks());
  EXPECT_EQ(reader->GetTimeSpan(0).Ticks(), 638396640000000000);
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetString(0), std::optional<std::string>("text"));
  ASSERT_TRUE(reader->Read());
  // A NULL read as text is an absent value, not an empty string.
  EXPECT_EQ(reader->GetString(0), std::nullopt);
  EXPECT_FALSE(reader->Read());
}

// A named bind takes no position. The binds arrive as 1, :name, 2, yet 2 still lands in ?2 because
// the count of positional values skips the named one.
TEST_F(SQLiteCommandTest, PositionalAndNamedParameters) {
  auto cmd = conn_->CreateCommand("select ?1, ?2, :name");
  cmd->Bind(int32_t{1});
  cmd->Bind(":name", std::string("named"));
  cmd->Bind(int32_t{2});
  auto reader = cmd->ExecuteReader();
  ASSERT_TRUE(reader->Read());
  EXPECT_EQ(reader->GetInt32(0), 1);
  EXPECT_EQ(reader->GetInt32(1), 2);
  EXPECT_EQ(reader->GetString(2), std::optional<std::string>("named"));
  reader->Dispose();

  // A name the statement does not have leaves its parameter NULL; an empty name is not positional.
  auto other = conn_->CreateCommand("select ?, ?");
  // Of these three binds just the last is positional, so 7 fills the first placeholder. Had either
  // earlier bind taken a place, the scalar would be 5 or 6.
  other->Bind(":absent", int32_t{5});
  other->Bind("", int32_t{6});
  other->Bind(int32_t{7});
  EXPECT_EQ(other->ExecuteScalar<int32_t>(), 7);
  // The binds stay with the command when its text changes. The single positional value 7 goes to
  // parameter 1, so ?2 has nothing bound and reads as NULL.
  other->CommandText = "select ?2";
  EXPECT_EQ(other->ExecuteScalar(std::nullopt), SQLiteValue{});
}

// A value that cannot be stored is accepted when the command is created and raises its error on
// execution.
TEST_F(SQLiteCommandTest, UnsupportedValueFailsEveryExecutionAndLeavesNoStatement) {
  auto cmd = conn_->CreateCommand("insert into t values (?)", {UnsupportedValue{"System.Collections.Generic.List"}});
  // The second round shows that the failure repeats and that the first one did not use up or drop
  // the bad value.
  for (int i = 0; i < 2; ++i) {
    try {
      cmd->ExecuteNonQuery();
      FAIL() << "stored";
    } catch (const NotSupportedError& e) {
      EXPECT_STREQ(e.what(), "Cannot store type: System.Collections.Generic.List");
    }
  }
  // Close raises Busy while a prepared statement is still alive, so a quiet close proves that both
  // failed executions finalized theirs.
  EXPECT_NO_THROW(conn_->Close());
}

// Execute returns the number of changed rows. A statement that yields a row is reported as an
// error with the result Row, and failures carry the library's result code.
TEST_F(SQLiteCommandTest, StepOutcomes) {
  conn_->Execute("create table c(id integer primary key, name text not null unique)");
  EXPECT_EQ(conn_->Execute("insert into c(name) values (?), (?)", {std::string("a"), std::string("b")}), 2);
  ExpectSQLiteError([&] { conn_->Execute("select * from c"); }, R::Row, "Row");
  ExpectSQLiteError([&] { conn_->Execute("insert into c(name) values (null)"); }, R::Constraint,
                    "NOT NULL constraint failed: c.name");
  // The unique violation carries just the name of the result as its message, while the NOT NULL
  // violation above carries the library's full text.
  ExpectSQLiteError([&] { conn_->Execute("insert into c(name) values ('a')"); }, R::Constraint, "Constraint");
  ExpectSQLiteError([&] { conn_->Execute("insert into nowhere values (1)"); }, R::Error, "no such table: nowhere");
  // The statement that returned a row did run.
  ExpectSQLiteError([&] { conn_->Execute("insert into c(name) values ('z') returning id"); }, R::Row, "Row");
  // The three rows are a, b and z. The NULL and the second 'a' added nothing.
  EXPECT_EQ(conn_->CreateCommand("select count(*) from c")->ExecuteScalar<int32_t>(), 3);
  EXPECT_EQ(conn_->Execute("update c set name = name || '!'"), 3);
}

// Covers no row, a NULL, typed and untyped reads, and failures during conversion and stepping.
TEST_F(SQLiteCommandTest, ExecuteScalar) {
  // t is empty here, so a query without rows gives the same empty value as a NULL.
  EXPECT_EQ(conn_->CreateCommand("select v from t")->ExecuteScalar(std::nullopt), SQLiteValue{});
  EXPECT_EQ(conn_->CreateCommand("select null")->ExecuteScalar<int64_t>(), std::nullopt);
  EXPECT_EQ(conn_->CreateCommand("select 5000000000")->ExecuteScalar<int64_t>(), 5000000000);
  EXPECT_EQ(conn_->CreateCommand("select '12'")->ExecuteScalar<int32_t>(), 12);
  // Without a type a real comes back single-precision and an integer as 32 bits.
  EXPECT_EQ(conn_->CreateCommand("select 0.1")->ExecuteScalar(std::nullopt), SQLiteValue{0.1f});
  // 4294967297 is 2^32 + 1. Its low 32 bits are 1, so callers who need the whole number must ask
  // for int64_t as above.
  EXPECT_EQ(conn_->CreateCommand("select 4294967297")->ExecuteScalar(std::nullopt), SQLiteValue{int32_t{1}});
  EXPECT_EQ(conn_->CreateCommand("select 1")->ExecuteScalar<std::string>(), "1");
  try {
    (void)conn_->CreateCommand("select 1")->ExecuteScalar(SQLiteType::Other("System.Uri"));
    FAIL() << "read";
  } catch (const NotSupportedError& e) {
    EXPECT_STREQ(e.what(), "Don't know how to read System.Uri");
  }
  // The smallest 64-bit integer has no positive counterpart in 64 bits, so abs() fails while the
  // statement is stepped, not while it is prepared.
  ExpectSQLiteError([&] { (void)conn_->CreateCommand("select abs(-9223372036854775808)")->ExecuteScalar(std::nullopt); },
                    R::Error, "integer overflow");
  // Closing without an error shows that neither the refused type nor the failed step left a
  // statement open.
  EXPECT_NO_THROW(conn_->Close());
}

// The fraction is cut off, not rounded: 23:59:59.750 rounded to the nearest second would come back
// as midnight of 2000-01-01.
TEST_F(SQLiteCommandTest, DateTimeKeepsItsValueToTheSecond) {
  const DateTime when(1999, 12, 31, 23, 59, 59, 750);
  conn_->Execute("insert into t values (?)", {when});
  EXPECT_EQ(conn_->CreateCommand("select v from t")->ExecuteScalar<DateTime>(), DateTime(1999, 12, 31, 23, 59, 59));
}

// CreateCommand and CreateIndex on a closed connection are refused with the same message of the
// layer.
TEST_F(SQLiteCommandTest, ClosedConnection) {
  conn_->Close();
  ExpectSQLiteError([&] { (void)conn_->CreateCommand("select 1"); }, R::Error,
                    "Cannot create commands from unopened database");
  ExpectSQLiteError([&] { conn_->CreateIndex("t", "v"); }, R::Error, "Cannot create commands from unopened database");
  // A command made directly passes no handle; the library's answer surfaces from the preparation.
  SQLiteCommand direct(conn_);
  direct.CommandText = "select 1";
  try {
    direct.ExecuteNonQuery();
    FAIL() << "ran";
  } catch (const SQLiteException& e) {
    // Just the code is compared, because the message is the library's own text.
    EXPECT_EQ(e.Result, R::Misuse);
  }
}

}  // namespace
