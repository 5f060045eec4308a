#pragma once
// For bound members that take their arguments without any count or type
// check: an argument that is missing or does not convert arrives as none.
// Binding files only.

#include <v8.h>

#include "platform/script/bind.h"
#include "platform/script/env_state.h"

namespace scene_bridge_bind {

using Loose = script::Rest<v8::Local<v8::Value>>;

// Argument `i` as a T (a std::optional, std::function or std::shared_ptr),
// or none. `st` is the calling environment, which the bound function takes
// as a parameter.
template <class T>
T LooseArg(script::EnvState& st, const Loose& args, std::size_t i) {
  if (i >= args.values.size()) return T{};
  const v8::Local<v8::Value> value = args.values[i];
  return script::Converter<T>::Is(st, value) ? script::Converter<T>::From(st, value) : T{};
}

}  // namespace scene_bridge_bind
