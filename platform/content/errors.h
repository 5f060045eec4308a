#pragma once
// Failures of the content-delivery layer.

#include <stdexcept>
#include <string>

#include "platform/script/script_error.h"

namespace content {

// A failed operation step (a key without content, a download that failed, a
// file that does not decode). Operation handles carry its message.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A bad argument to one of the layer's calls; `ParamName` names the
// parameter, and scripts see it as a field of the error.
using ArgumentError = script::ArgumentError;

}  // namespace content
