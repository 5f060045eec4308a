// The raw bindings, the convenience functions, result names and load errors.
#include <gtest/gtest.h>

#include "src/db/native_library.h"
#include "src/db/sqlite3.h"
#include "src/db/sqlite_exception.h"
#include "tests/db/db_test_support.h"

namespace {

using db_native::EntryPointNotFoundError;
using db_native::LibraryNotFoundError;
using R = SQLite3::Result;

// Gives each test an open handle on a database file in its own temporary folder. Tests finalize
// their statements before TearDown closes the handle and checks the result.
class SQLiteBindings : public db_test::DbTest {
 protected:
  void SetUp() override { ASSERT_EQ(SQLite3::Open(Path().c_str(), db_), R::OK); }
  void TearDown() override { EXPECT_EQ(SQLite3::Close(db_), R::OK); }
  SQLite3::DbHandle db_ = nullptr;
};

TEST(SQLiteResultNames, NamesAndNumbers) {
  EXPECT_EQ(SQLite3::ResultName(R::Row), "Row");
  EXPECT_EQ(SQLite3::ResultName(R::Busy), "Busy");
  EXPECT_EQ(SQLite3::ResultName(R::CannotOpen), "CannotOpen");
  EXPECT_EQ(SQLite3::ResultName(R::NonDBFile), "NonDBFile");
  // A value that names no member is written as its number.
  EXPECT_EQ(SQLite3::ResultName(99), "99");
  // The doubled "t" belongs to the member's own name, and the returned text must match it exactly.
  EXPECT_EQ(SQLite3::ExtendedResultName(SQLite3::ExtendedResult::CannottOpenNoTempDir), "CannottOpenNoTempDir");
  // Extended codes keep the primary code in the low byte: 1299 is 5 * 256 + 19, where 19 is the
  // constraint error.
  EXPECT_EQ(static_cast<int>(SQLite3::ExtendedResult::ConstraintNotNull), 1299);
}

// The second statement names a table that does not exist, so compiling it would fail; success
// shows that the rest of the text is left alone.
TEST_F(SQLiteBindings, Prepare2TakesOnlyTheFirstStatement) {
  SQLite3::StmtHandle stmt = SQLite3::Prepare2(db_, "select 1; select nonsense from nowhere");
  ASSERT_NE(stmt, nullptr);
  EXPECT_EQ(SQLite3::Step(stmt), R::Row);
  EXPECT_EQ(SQLite3::ColumnInt(stmt, 0), 1);
  EXPECT_EQ(SQLite3::Finalize(stmt), R::OK);
  // A text without a statement gives no handle and no error.
  EXPECT_EQ(SQLite3::Prepare2(db_, "  -- nothing"), nullptr);
}

TEST_F(SQLiteBindings, Prepare2RaisesTheLibrarysError) {
  try {
    (void)SQLite3::Prepare2(db_, "selec 1");
    FAIL() << "no error";
  } catch (const SQLiteException& e) {
    EXPECT_EQ(e.Result, R::Error);
    EXPECT_STREQ(e.what(), "near \"selec\": syntax error");
  }
}

// Bytes come back empty for an empty blob, an empty text and null alike; only ColumnString tells
// null from empty.
TEST_F(SQLiteBindings, ColumnByteArrayAndStringOfEmptyAndNull) {
  SQLite3::StmtHandle stmt = SQLite3::Prepare2(db_, "select x'', '', null, x'00ff', 'a'||char(0)||'b'");
  ASSERT_EQ(SQLite3::Step(stmt), R::Row);
  EXPECT_TRUE(SQLite3::ColumnByteArray(stmt, 0).empty());
  EXPECT_TRUE(SQLite3::ColumnByteArray(stmt, 1).empty());
  EXPECT_TRUE(SQLite3::ColumnByteArray(stmt, 2).empty());
  EXPECT_EQ(SQLite3::ColumnByteArray(stmt, 3), (std::vector<uint8_t>{0x00, 0xff}));
  EXPECT_EQ(SQLite3::ColumnString(stmt, 1), std::optional<std::string>(""));
  EXPECT_EQ(SQLite3::ColumnString(stmt, 2), std::nullopt);
  // The explicit length of 3 keeps the zero byte in the expected text. A read that stopped at the
  // first zero would give just "a".
  EXPECT_EQ(SQLite3::ColumnString(stmt, 4), std::optional<std::string>(std::string("a\0b", 3)));
  // A column without an alias is named after its expression, here two quote marks.
  EXPECT_EQ(SQLite3::ColumnName16(stmt, 1), std::optional<std::string>("''"));
  // The query has five columns, so index 7 is out of range and yields no name.
  EXPECT_EQ(SQLite3::ColumnName16(stmt, 7), std::nullopt);
  SQLite3::Finalize(stmt);
}

TEST_F(SQLiteBindings, Utf16BindingsPassTheirTextThrough) {
  SQLite3::StmtHandle stmt = SQLite3::Prepare2(db_, "select ?");
  // A length of -1 means the text runs to its terminator, and the destructor value -1 tells SQLite
  // to make its own copy.
  EXPECT_EQ(SQLite3::BindText(stmt, 1, u"h\u00e9", -1, reinterpret_cast<SQLite3::Destructor>(-1)), 0);
  ASSERT_EQ(SQLite3::Step(stmt), R::Row);
  // Each result is copied into a string at once, since asking for the other encoding can
  // invalidate the earlier pointer.
  EXPECT_EQ(std::u16string(SQLite3::ColumnText16(stmt, 0)), u"h\u00e9");
  EXPECT_EQ(std::string(SQLite3::ColumnText(stmt, 0)), "h\xc3\xa9");
  SQLite3::Finalize(stmt);
  // This is SQLite's text for a connection whose last call succeeded.
  EXPECT_EQ(std::u16string(SQLite3::Errmsg(db_)), u"not an error");
  EXPECT_EQ(SQLite3::GetErrmsg(db_), std::optional<std::string>("not an error"));
  EXPECT_GT(SQLite3::LibVersionNumber(), 3000000);
}

TEST(SQLiteExceptionNew, KeepsResultAndMessage) {
  const SQLiteException e = SQLiteException::New(R::Busy, "database is locked");
  EXPECT_EQ(e.Result, R::Busy);
  EXPECT_STREQ(e.what(), "database is locked");
}

TEST(SQLiteLoadErrors, MissingEntryPointFailsEveryCallAndNothingElse) {
  // The second pass checks that a failed lookup fails the same way again.
  for (int i = 0; i < 2; ++i) {
    EXPECT_THROW(SQLite3::SetDirectory(1, u"/tmp"), EntryPointNotFoundError);
  }
  EXPECT_GT(SQLite3::LibVersionNumber(), 0);
}

TEST(SQLiteLoadErrors, MissingLibraryFailsEachCallAndIsTriedAgain) {
  // Constructing the object does not throw; the missing library shows up only in Resolve.
  db_native::NativeLibrary missing("libno-such-library-here.so.0", "nosuch");
  EXPECT_THROW((void)missing.Resolve("f"), LibraryNotFoundError);
  EXPECT_THROW((void)missing.Resolve("f"), LibraryNotFoundError);
  // A separate object for a library that exists still resolves after those failures.
  db_native::NativeLibrary present("libsqlite3.so.0", "sqlite3");
  EXPECT_NE(present.Resolve("sqlite3_libversion_number"), nullptr);
}

}  // namespace
