#pragma once
// Errors that cross the bridge.

#include <exception>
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

// A bad argument to a host member, with the name of the parameter. Scripts
// see the parameter as the `ParamName` field of the error (one translator,
// registered with the bridge's own classes, serves every subsystem).
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), ParamName(std::move(paramName)) {}
  const std::string ParamName;
};

// A value, type or form that a host member cannot handle.
class NotSupportedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The script stack of a failure ("" for one that is not a script error);
// its first line says where the error was raised (debugpath:line:column).
inline std::string StackOf(const std::exception& error) {
  const auto* script = dynamic_cast<const ScriptError*>(&error);
  return script ? script->stack() : std::string();
}

// The text a log with no field for a stack shows: the message, then the stack.
inline std::string ErrorReport(const std::exception& error) {
  std::string stack = StackOf(error);
  return stack.empty() ? std::string(error.what()) : error.what() + ("\n" + stack);
}

}  // namespace script
