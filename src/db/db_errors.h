#pragma once
// The layer's errors that carry no library result.

#include <stdexcept>
#include <string>

// A bad argument; `ParamName` names the parameter.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), ParamName(std::move(paramName)) {}
  const std::string ParamName;
};

// A call that the object's state does not allow.
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A value or type that the layer cannot store or read.
class NotSupportedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that does not parse as the value asked for.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
