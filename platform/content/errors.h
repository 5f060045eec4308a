#pragma once
// Failures of the content-delivery layer.

#include <stdexcept>
#include <string>

namespace content {

// A failed operation step (a key without content, a download that failed, a
// file that does not decode). Operation handles carry its message.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A bad argument to one of the layer's calls; `ParamName` names the parameter.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), ParamName(std::move(paramName)) {}
  const std::string ParamName;
};

}  // namespace content
