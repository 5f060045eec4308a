// Script binding of SQLiteReader. Scripts get readers from
// SQLiteCommand.ExecuteReader and cannot make one.
#include "src/db/bind_args.h"
#include "src/db/sqlite_reader.h"

namespace {

using Reader = SQLiteReader;

// Most members bind directly by pointer; a lambda stands where the script's view differs from the
// C++ signature.
const script::Registration kSQLiteReader([] {
  script::Class<Reader> b("SQLiteReader");
  b.Constructor(db_bind::RefuseConstruction<Reader>("SQLite.SQLiteReader"));

  b.Method("Read", &Reader::Read)
      .Method("GetValue", script::WithDefaults(
                              [](Reader& r, int32_t ordinal, const std::optional<SQLiteType>& targetType) {
                                // GetValue also exists as a template, so the lambda picks the
                                // untyped overload. With the default, a script's GetValue(2)
                                // passes no target and reads by storage class.
                                return r.GetValue(ordinal, targetType);
                              },
                              std::optional<SQLiteType>()))
      .Method("GetByte", &Reader::GetByte)
      .Method("GetBytes",
              [](Reader& r, int32_t ordinal) -> std::shared_ptr<Bytes> {
                std::optional<Bytes> bytes = r.GetBytes(ordinal);
                // SQL NULL becomes a null array and an empty blob an array of length 0, so scripts
                // can tell them apart.
                return bytes ? db_bind::NewArray(std::move(*bytes)) : nullptr;
              })
      .Method("GetString", &Reader::GetString)
      .Method("GetInt16", &Reader::GetInt16)
      .Method("GetInt32", &Reader::GetInt32)
      .Method("GetInt64", &Reader::GetInt64)
      .Method("GetDecimal", &Reader::GetDecimal)
      .Method("GetBoolean", &Reader::GetBoolean)
      .Method("GetFloat", &Reader::GetFloat)
      .Method("GetDouble", &Reader::GetDouble)
      .Method("GetDateTime", &Reader::GetDateTime)
      .Method("GetTimeSpan", &Reader::GetTimeSpan)
      .Method("GetDateTimeOffset", &Reader::GetDateTimeOffset)
      .Method("GetGuid", &Reader::GetGuid)
      .Method("ColumnLength", &Reader::ColumnLength)
      .Method("GetOrdinal", &Reader::GetOrdinal)
      .Method("GetName", &Reader::GetName)
      .Method("GetDBType", &Reader::GetDBType)
      .Method("IsDBNull", &Reader::IsDBNull)
      .Method("Close", &Reader::Close)
      .Method("Dispose", [](Reader& r) { r.Dispose(); });
  // A statement handle from the raw bindings; its errors dispose nothing.
  b.StaticMethod("ReadCol", [](const db_bind::HandleArg& stmt, int32_t index, SQLite3::ColType type,
                               const std::optional<SQLiteType>& targetType) {
    // The script supplies the storage class itself. Null gives null whatever the column holds; any
    // other class matters only without a target type, as Convert does not look at it.
    return Reader::ReadCol(stmt.RequireStatement(), index, type, targetType);
  });
});

}  // namespace
