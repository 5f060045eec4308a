// Script binding of SQLiteCommand. Values to bind are script values (see
// the SQLiteValue converter in bind_args.h); a type descriptor is a type's
// name ("Int64", "DateTime", "Byte[]") or null for the column's own class.
#include "src/db/bind_args.h"
#include "src/db/sqlite_command.h"
#include "src/db/sqlite_connection.h"
#include "src/db/sqlite_reader.h"

namespace {

using Cmd = SQLiteCommand;

const script::Registration kSQLiteCommand([] {
  script::Class<Cmd> b("SQLiteCommand");
  b
      .Constructor(
          [](const std::shared_ptr<SQLiteConnection>& conn) {
            // A command without a connection would have no lock and no handle.
            if (!conn) throw script::BindingError("invalid arguments to SQLite.SQLiteCommand constructor");
            return std::make_shared<Cmd>(conn);
          },
          db_bind::RefuseConstruction<Cmd>("SQLite.SQLiteCommand"))
      .Field("CommandText", &Cmd::CommandText);

  b.Method(
       "Bind",
       [](Cmd& c, const db_bind::NullableText& name, SQLiteValue val) {
         if (name.value) c.Bind(*name.value, std::move(val));
         else c.Bind(std::move(val));
       },
       [](Cmd& c, SQLiteValue val) { c.Bind(std::move(val)); })
      .Method("ClearBind", &Cmd::ClearBind)
      .Method("ExecuteNonQuery", &Cmd::ExecuteNonQuery)
      .Method("ExecuteScalar", [](Cmd& c, const std::optional<SQLiteType>& type) { return c.ExecuteScalar(type); })
      .Method("ExecuteReader", &Cmd::ExecuteReader);
});

}  // namespace
