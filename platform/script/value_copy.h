#pragma once
// Structured copies of script values (V8's value serializer), the form in
// which a plain script object or array reaches another environment. Host
// wrappers inside are carried as host objects.

#include <v8.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/script/host_ref.h"

namespace script {
class EnvState;
}

namespace script::detail {

struct ValueCopy {
  std::vector<std::uint8_t> data;
  std::vector<HostRef> hosts;
  std::string error;  // set when the value cannot be copied (a function inside, ...)
};

// On the value's own environment thread.
std::shared_ptr<const ValueCopy> CopyValue(EnvState& state, v8::Local<v8::Value> value);
// A new value of `state`'s environment; throws BindingError when the copy
// cannot be read there.
v8::Local<v8::Value> ReadCopy(EnvState& state, const ValueCopy& copy);

}  // namespace script::detail
