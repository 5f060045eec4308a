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

// A method with a byte form and a text form, as the ciphers have: a host
// byte array (null refused as an absent `source`) gives a new byte array, a
// text gives a text; the byte form is tried first. `run(object, source)`
// calls the member for either form.
template <class C, class Run>
void BytesOrText(script::Class<C>& cls, const char* name, Run run) {
  cls.Method(
      name, [run](const C& c, const ByteArray& source) { return NewArray(run(c, Require(source, "source"))); },
      [run](const C& c, const std::string& source) { return run(c, source); });
}

}  // namespace util
