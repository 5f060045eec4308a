/*
 * Maps type names to kinds and back through one constant table, so both directions agree.
 */
#include "src/db/sqlite_value.h"

#include <array>
#include <utility>

namespace {

// The size must match the list: a larger one would leave an entry with an empty name. Enum has no
// entry, as its name differs from type to type.
constexpr std::array<std::pair<std::string_view, SQLiteType::Kind>, 17> kNames{{
    {"String", SQLiteType::Kind::String},
    {"Int32", SQLiteType::Kind::Int32},
    {"Boolean", SQLiteType::Kind::Boolean},
    {"Double", SQLiteType::Kind::Double},
    {"Single", SQLiteType::Kind::Single},
    {"TimeSpan", SQLiteType::Kind::TimeSpan},
    {"DateTime", SQLiteType::Kind::DateTime},
    {"DateTimeOffset", SQLiteType::Kind::DateTimeOffset},
    {"Int64", SQLiteType::Kind::Int64},
    {"UInt32", SQLiteType::Kind::UInt32},
    {"Decimal", SQLiteType::Kind::Decimal},
    {"Byte", SQLiteType::Kind::Byte},
    {"UInt16", SQLiteType::Kind::UInt16},
    {"Int16", SQLiteType::Kind::Int16},
    {"SByte", SQLiteType::Kind::SByte},
    {"Byte[]", SQLiteType::Kind::Bytes},
    {"Guid", SQLiteType::Kind::Guid},
}};

}  // namespace

SQLiteType SQLiteType::FromName(std::string_view name) {
  for (const auto& [n, kind] : kNames) {
    if (n == name) return SQLiteType(kind);
  }
  // An unknown name raises nothing here, and `int32` counts as unknown because case matters; the
  // error comes when Convert meets the Other kind.
  return Other(std::string(name));
}

std::string SQLiteType::FullName() const {
  if (kind_ == Kind::Enum || kind_ == Kind::Other) return name_;
  for (const auto& [n, kind] : kNames) {
    if (kind == kind_) return std::string(n);
  }
  return name_;
}
