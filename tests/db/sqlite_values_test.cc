// The host value types that the layer stores: date-times, decimals, GUIDs, spans.
#include <gtest/gtest.h>

#include "src/db/db_errors.h"
#include "src/db/sqlite_value.h"

namespace {

// Pins down the host value types by comparing ticks, text and thrown errors with fixed expected
// results. The tests share no state, and most pair accepted input with input just past a limit.
TEST(SQLiteValues, DateTimeTicksAndText) {
  // A tick is 100 ns counted from 0001-01-01, so this is 738885 days times 864000000000.
  EXPECT_EQ(DateTime(2024, 1, 1).Ticks(), 638396640000000000);
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  const DateTime leap(2000, 2, 29, 23, 59, 58, 125);
  EXPECT_EQ(leap.ToString(), "2000-02-29 23:59:58");
  EXPECT_EQ(leap.Year(), 2000);
  EXPECT_EQ(leap.Month(), 2);
  EXPECT_EQ(leap.Day(), 29);
  EXPECT_EQ(leap.Millisecond(), 125);
  EXPECT_EQ(DateTime(DateTime::MaxTicks).ToString(), "9999-12-31 23:59:59");
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 above does.
  EXPECT_THROW(DateTime(1900, 2, 29), ArgumentError);
  EXPECT_THROW(DateTime(-1), ArgumentError);
}

TEST(SQLiteValues, DateTimeParse) {
  EXPECT_EQ(DateTime::Parse("2000-02-29 23:59:58"), DateTime(2000, 2, 29, 23, 59, 58));
  EXPECT_EQ(DateTime::Parse("2000-02-29T23:59"), DateTime(2000, 2, 29, 23, 59, 0));
  EXPECT_EQ(DateTime::Parse("2000-02-29"), DateTime(2000, 2, 29));
  // Seven fraction digits map one to one onto ticks; an eighth, in the list below, is refused
  // rather than rounded.
  EXPECT_EQ(DateTime::Parse("2000-02-29 23:59:58.1234567").Ticks(), DateTime(2000, 2, 29, 23, 59, 58).Ticks() + 1234567);
  for (const char* bad : {"", "x", "2000-02-30", "2000-13-01", "2000-1-01", "2000-01-01 24:00:00", "2000-01-01 10:00:00.",
                          "2000-01-01 10:00:00.12345678", "2000-01-01 10:00:00Z", "0000-01-01"}) {
    EXPECT_THROW((void)DateTime::Parse(bad), FormatError) << bad;
  }
}

TEST(SQLiteValues, DateTimeOffsetUtc) {
  const DateTimeOffset east(DateTime(2024, 1, 1, 8, 0, 0), TimeSpan::FromSeconds(8 * 3600));
  EXPECT_EQ(east.UtcTicks(), DateTime(2024, 1, 1).Ticks());
  // Local tick 0 at one hour ahead would put the UTC instant before tick 0.
  EXPECT_THROW(DateTimeOffset(0, TimeSpan::FromSeconds(3600)), ArgumentError);
  // Half a minute is refused as an offset.
  EXPECT_THROW(DateTimeOffset(DateTime(2024, 1, 1), TimeSpan::FromSeconds(30)), ArgumentError);
}

TEST(SQLiteValues, Decimal) {
  EXPECT_EQ(Decimal::Parse("-12.50").ToString(), "-12.50");
  // Equality compares the number, not its scale, although ToString keeps trailing zeros.
  EXPECT_EQ(Decimal::Parse("12.5"), Decimal::Parse("12.500"));
  EXPECT_EQ(Decimal::Parse("0.001").ToString(), "0.001");
  // This is 2^96 - 1, the largest magnitude; one more overflows.
  EXPECT_EQ(Decimal::Parse("79228162514264337593543950335").ToString(), "79228162514264337593543950335");
  EXPECT_THROW((void)Decimal::Parse("79228162514264337593543950336"), std::overflow_error);
  EXPECT_THROW((void)Decimal::Parse("1e5"), FormatError);
  EXPECT_THROW((void)Decimal::Parse("-"), FormatError);
  EXPECT_EQ(Decimal::FromDouble(0.1).ToString(), "0.1");
  // The conversion keeps 15 significant digits, hence fifteen threes.
  EXPECT_EQ(Decimal::FromDouble(1.0 / 3).ToString(), "0.333333333333333");
  EXPECT_EQ(Decimal::FromDouble(-2.5e10).ToString(), "-25000000000");
  // Too small a double becomes zero, whereas too large a one throws.
  EXPECT_EQ(Decimal::FromDouble(1e-30).ToString(), "0");
  EXPECT_EQ(Decimal::FromDouble(0.1).ToDouble(), 0.1);
  // Written as a subtraction because 9223372036854775808 does not fit in int64_t.
  EXPECT_EQ(Decimal(int64_t{-9223372036854775807 - 1}).ToString(), "-9223372036854775808");
  EXPECT_THROW((void)Decimal::FromDouble(1e29), std::overflow_error);
  EXPECT_EQ(Decimal::Parse("-0.0"), Decimal());
}

TEST(SQLiteValues, GuidText) {
  const Guid g = Guid::Parse("{0F8FAD5B-D9CB-469F-A165-70867728950E}");
  EXPECT_EQ(g.ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(Guid::Parse(g.ToString()), g);
  EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
  // The third string has the right length of 36, so hyphen positions must be checked too.
  for (const char* bad : {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd9cb-469f-a165-70867728950e0",
                          "0f8fad5b-d9cb-469f-a165-70867728950g"}) {
    EXPECT_THROW((void)Guid::Parse(bad), FormatError) << bad;
  }
}

TEST(SQLiteValues, TypeNames) {
  EXPECT_EQ(SQLiteType::FromName("Int64"), SQLiteType(SQLiteType::Kind::Int64));
  EXPECT_EQ(SQLiteType::FromName("Byte[]").FullName(), "Byte[]");
  // An unlisted name yields Other instead of an error.
  EXPECT_EQ(SQLiteType::FromName("System.Uri").GetKind(), SQLiteType::Kind::Other);
  EXPECT_EQ(TimeSpan::FromMilliseconds(100).Ticks(), 1000000);
}

}  // namespace
