#pragma once
// The values that commands bind and readers return, and the descriptors that
// name the type a column is read as.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/db/date_time.h"
#include "src/db/decimal.h"
#include "src/db/guid.h"
#include "src/db/time_span.h"

using Bytes = std::vector<uint8_t>;

// A value of an enumeration type: stored and read as its 32-bit integer.
struct EnumValue {
  int64_t value = 0;
  std::string typeName;
  bool operator==(const EnumValue&) const = default;
};

// A value of a type the layer cannot store; binding it fails with its name.
struct UnsupportedValue {
  std::string typeName;
  bool operator==(const UnsupportedValue&) const = default;
};

// std::monostate is SQL NULL (a null value).
using SQLiteValue = std::variant<std::monostate, int32_t, std::string, uint8_t, uint16_t, int8_t, int16_t, bool,
                                 uint32_t, int64_t, float, double, Decimal, TimeSpan, DateTime, DateTimeOffset,
                                 EnumValue, Bytes, Guid, UnsupportedValue>;

[[nodiscard]] inline bool IsNull(const SQLiteValue& v) { return std::holds_alternative<std::monostate>(v); }

// Names a host type for reading a column (a null descriptor, std::nullopt,
// reads the column in its own storage class).
class SQLiteType {
 public:
  enum class Kind : int32_t {
    String, Int32, Boolean, Double, Single, TimeSpan, DateTime, DateTimeOffset, Enum, Int64, UInt32, Decimal, Byte,
    UInt16, Int16, SByte, Bytes, Guid, Other,
  };

  constexpr explicit SQLiteType(Kind kind) : kind_(kind) {}
  // Any enumeration type: read as the plain 32-bit integer.
  [[nodiscard]] static SQLiteType Enum(std::string fullName) { return SQLiteType(Kind::Enum, std::move(fullName)); }
  // A type the layer does not know how to read.
  [[nodiscard]] static SQLiteType Other(std::string fullName) { return SQLiteType(Kind::Other, std::move(fullName)); }
  // The descriptor a name gives ("Int64", "Byte[]", "Guid", ...); an unknown name gives Other(name).
  [[nodiscard]] static SQLiteType FromName(std::string_view name);

  [[nodiscard]] Kind GetKind() const { return kind_; }
  // "Int32", "Byte[]", ...; the given name for Enum and Other.
  [[nodiscard]] std::string FullName() const;

  bool operator==(const SQLiteType&) const = default;

 private:
  SQLiteType(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  Kind kind_;
  std::string name_;
};

// The descriptor of a C++ type, for the typed getters.
template <typename T>
struct SQLiteTypeOf;
#define SQLITE_TYPE_OF(T, K) \
  template <>                \
  struct SQLiteTypeOf<T> {   \
    static SQLiteType Get() { return SQLiteType(SQLiteType::Kind::K); } \
  };
SQLITE_TYPE_OF(std::string, String)
SQLITE_TYPE_OF(int32_t, Int32)
SQLITE_TYPE_OF(bool, Boolean)
SQLITE_TYPE_OF(double, Double)
SQLITE_TYPE_OF(float, Single)
SQLITE_TYPE_OF(TimeSpan, TimeSpan)
SQLITE_TYPE_OF(DateTime, DateTime)
SQLITE_TYPE_OF(DateTimeOffset, DateTimeOffset)
SQLITE_TYPE_OF(int64_t, Int64)
SQLITE_TYPE_OF(uint32_t, UInt32)
SQLITE_TYPE_OF(Decimal, Decimal)
SQLITE_TYPE_OF(uint8_t, Byte)
SQLITE_TYPE_OF(uint16_t, UInt16)
SQLITE_TYPE_OF(int16_t, Int16)
SQLITE_TYPE_OF(int8_t, SByte)
SQLITE_TYPE_OF(Bytes, Bytes)
SQLITE_TYPE_OF(Guid, Guid)
#undef SQLITE_TYPE_OF
