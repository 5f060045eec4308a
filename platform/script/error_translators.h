#pragma once
// How host error types decorate the script errors they become. A host
// exception escaping any bound member (constructor, method, property,
// indexer, static) reaches the script as
//   Error("c# exception:" + what() + ",stack:at <Class>.<member>")
// and every translator registered for its type (or a base of it) then adds
// its fields to that object, in registration order:
//
//   script::RegisterErrorTranslator<SQLiteException>(
//       [](const SQLiteException& e, script::ErrorFields& error) { error.Set("Result", script::Any::Integer(...)); });
//
// Register translators inside a script::Registration, beside the class's
// binding. Fields are host values (script::Any).

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/script/any.h"
#include "platform/script/class_registry.h"

namespace script {

// The properties translators put on one host error's script Error.
class ErrorFields {
 public:
  void Set(std::string name, Any value) { fields_.emplace_back(std::move(name), std::move(value)); }
  [[nodiscard]] const std::vector<std::pair<std::string, Any>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, Any>> fields_;
};

namespace detail {

// Adds to the process-wide registry that environments created afterwards use.
void AddErrorTranslator(ErrorTranslator translator);

}  // namespace detail

template <class E, class F>
void RegisterErrorTranslator(F decorate) {
  static_assert(std::is_base_of_v<std::exception, E>, "host errors derive from std::exception");
  detail::AddErrorTranslator([decorate = std::move(decorate)](const std::exception& error, ErrorFields& fields) {
    const auto* typed = dynamic_cast<const E*>(&error);
    if (!typed) return false;
    decorate(*typed, fields);
    return true;
  });
}

}  // namespace script
