// Script binding of SQLiteException. Scripts make one only with New; the
// errors the layer raises reach them in the bridge's host-error form, with
// the result code as the error's `Result`, from every member kind.
#include "src/db/bind_args.h"

namespace {

const script::Registration kSQLiteException([] {
  script::Class<SQLiteException>("SQLiteException")
      .Constructor(db_bind::RefuseConstruction<SQLiteException>("SQLite.SQLiteException"))
      .StaticMethod("New",
                    [](SQLite3::Result r, const std::string& message) {
                      return std::make_shared<SQLiteException>(SQLiteException::New(r, message));
                    })
      .Property("Result", [](const SQLiteException& e) { return e.Result; })
      .Property("Message", [](const SQLiteException& e) { return std::string(e.what()); });
  script::RegisterErrorTranslator<SQLiteException>([](const SQLiteException& e, script::ErrorFields& error) {
    error.Set("Result", script::Any::Number(static_cast<double>(static_cast<std::int32_t>(e.Result))));
  });
});

}  // namespace
