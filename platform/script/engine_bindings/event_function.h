#pragma once
// The UI event system's per-role event functions as objects scripts hold
// and hand back to generic dispatch (Engine.ExecuteEvents.pointerClickHandler).

#include "platform/engine/execute_events.h"

namespace engine_bindings {

template <class T>
struct EventFunctionRef {
  const engine::EventFunction<T>* fn = nullptr;  // one of ExecuteEvents' functions: never dangles
};

}  // namespace engine_bindings
