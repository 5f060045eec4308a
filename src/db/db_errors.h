#pragma once
// The layer's errors that carry no library result.

#include <stdexcept>
#include <string>

#include "platform/script/script_error.h"

// A bad argument (`ParamName` names the parameter), and a value or type that
// the layer cannot store or read: the bridge's own, so scripts see their fields.
using ArgumentError = script::ArgumentError;
using NotSupportedError = script::NotSupportedError;

// A call that the object's state does not allow.
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A text that does not parse as the value asked for.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
