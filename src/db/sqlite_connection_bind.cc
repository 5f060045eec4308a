// Script binding of SQLiteConnection: opening and closing, commands, indexes,
// transactions and the path lock.
#include "src/db/bind_args.h"
#include "src/db/sqlite_command.h"
#include "src/db/sqlite_connection.h"

namespace {

using Conn = SQLiteConnection;
using Names = std::vector<std::string>;
using Values = script::Rest<SQLiteValue>;

// Constructing this object during static initialization hands the function over; no other code
// refers to it by name. If this object file sits in a static library and nothing else pulls it in,
// the linker may drop it and the class with it.
const script::Registration kSQLiteConnection([] {
  script::Class<Conn> b("SQLiteConnection");
  b
      .Constructor(script::WithDefaults(
                       [](const std::string& databasePath, SQLiteOpenFlags openFlags) {
                         // The connection must be made as a shared_ptr: Self() then finds that
                         // owner, and commands created from scripts share it instead of pointing
                         // at an object that may be gone.
                         return std::make_shared<Conn>(databasePath, openFlags);
                       },
                       Conn::DefaultOpenFlags),
                   db_bind::RefuseConstruction<Conn>("SQLite.SQLiteConnection"))
      .StaticProperty("NullHandle", [] { return std::optional<SQLiteHandle>(); })
      .Property("Handle", [](const Conn& c) { return db_bind::ScriptHandle(c.Handle(), SQLiteHandle::Kind::Database); })
      .Property("DatabasePath", [](const Conn& c) { return c.DatabasePath(); })
      .Property("Connected", &Conn::Connected)
      .Property("SyncObject", [](const Conn& c) { return c.SyncObject(); })
      .Property("BusyTimeout", &Conn::BusyTimeout, &Conn::SetBusyTimeout)
      .Property("IsInTransaction", &Conn::IsInTransaction);

  // Dispose goes through a lambda because it is overloaded with a protected form, so its plain
  // address would be ambiguous. Closing twice is harmless, since Close returns early once the
  // handle is taken away.
  b.Method("EnableLoadExtension", &Conn::EnableLoadExtension)
      .Method("Close", &Conn::Close)
      .Method("Dispose", [](Conn& c) { c.Dispose(); })
      .Method("CreateCommand",
              [](Conn& c, const std::string& cmdText, Values ps) {
                // The trailing script arguments become positional parameters in order: after the
                // SQL text, 5 and "a" are bound to parameters 1 and 2. Without any, the list is
                // empty and nothing is bound.
                return c.CreateCommand(cmdText, std::move(ps.values));
              })
      .Method("Execute",
              [](Conn& c, const std::string& query, Values args) { return c.Execute(query, std::move(args.values)); });
  // The form follows the number and types of the arguments; `unique` may be left out.
  b.Method(
      "CreateIndex",
      script::WithDefaults(
          [](Conn& c, const std::string& indexName, const std::string& tableName, const Names& columnNames,
             bool unique) { return c.CreateIndex(indexName, tableName, columnNames, unique); },
          false),
      script::WithDefaults(
          [](Conn& c, const std::string& indexName, const std::string& tableName, const std::string& columnName,
             bool unique) { return c.CreateIndex(indexName, tableName, columnName, unique); },
          false),
      script::WithDefaults([](Conn& c, const std::string& tableName, const std::string& columnName,
                              bool unique) { return c.CreateIndex(tableName, columnName, unique); },
                           false),
      script::WithDefaults([](Conn& c, const std::string& tableName, const Names& columnNames,
                              bool unique) { return c.CreateIndex(tableName, columnNames, unique); },
                           false));

  // NullableText lets a script null reach the C++ methods, which treat it differently: Release
  // raises an error, while RollbackTo undoes the whole transaction. The two Run methods call the
  // script function with the path lock held. That lock is re-entrant, so the function may use the
  // connection on the same thread, but other threads working on the same path wait until it
  // returns.
  b.Method("BeginTransaction", &Conn::BeginTransaction)
      .Method("SaveTransactionPoint", &Conn::SaveTransactionPoint)
      .Method("Release", [](Conn& c, const db_bind::NullableText& savepoint) { c.Release(savepoint.value); })
      .Method("RollbackTo", [](Conn& c, const db_bind::NullableText& savepoint) { c.RollbackTo(savepoint.value); })
      .Method("Rollback", &Conn::Rollback)
      .Method("Commit", &Conn::Commit)
      .Method("RunInTransaction", [](Conn& c, const std::function<void()>& action) { c.RunInTransaction(action); })
      .Method("RunInDatabaseLock", [](Conn& c, const std::function<void()>& action) { c.RunInDatabaseLock(action); });

  // The path lock is opaque to scripts: connections on one path show the same object.
  script::Class<Conn::PathLock>("SQLiteConnection.PathLock");
});

}  // namespace
