#pragma once
// Errors that cross the bridge.

#include <stdexcept>
#include <string>

namespace script {

// A script exception that reached C++: what() is the exception's text
// (String(exception)), stack() the script stack when the value had one.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& message, std::string stack)
      : std::runtime_error(message), stack_(std::move(stack)) {}
  [[nodiscard]] const std::string& stack() const { return stack_; }

 private:
  std::string stack_;
};

// Raised by the bridge itself while serving a script call (a value it cannot
// convert, a callback shape that is not registered). Inside a call from
// script it becomes a plain script Error with this message, not the host
// exception form.
class BindingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace script
