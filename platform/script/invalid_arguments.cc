/*
 * Raises the failure as a script error through EnvState::ThrowError, with the given name appended.
 */
#include "platform/script/env_state.h"
#include "platform/script/overloads.h"

namespace script::detail {

void ThrowInvalidArguments(EnvState& st, const std::string& name) { st.ThrowError("invalid arguments to " + name); }

}  // namespace script::detail
