#pragma once
// Argument types of the data utilities' script bindings.

#include <string>

#include "platform/script/bind.h"
#include "platform/script/binding_args.h"
#include "src/util/byte_array.h"

namespace util {

using script::NewArray;
using script::NullableText;

// The text of a required argument; null fails with an absent-argument error.
inline const std::string& Require(const NullableText& text, const char* paramName) {
  if (!text.value) throw ArgumentNullError(paramName);
  return *text.value;
}

}  // namespace util
