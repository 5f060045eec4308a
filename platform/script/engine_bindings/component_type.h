#pragma once
// How scripts name a component type: by a bound class (Engine.Text, or any
// class bound for scripts) or by its registered type name ("Text").

#include <v8.h>

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/script/env_state.h"

namespace engine_bindings {

struct ComponentType {
  std::string name;                       // the engine's registered type name
  const script::BoundClass* cls = nullptr;  // set when named by a bound class
  const script::EnvState* env = nullptr;    // the environment that knows `cls`
  // Whether `c` is of this type or derived from it.
  [[nodiscard]] bool Matches(const std::shared_ptr<engine::Component>& c) const;
};

// Throws script::BindingError ("invalid arguments to <member>") for anything else.
ComponentType ComponentTypeOf(script::EnvState& st, v8::Local<v8::Value> type, const char* member);

}  // namespace engine_bindings
