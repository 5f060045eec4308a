#pragma once
// The bridge's own bootstrap modules, read through the environment's loader
// while it is created. Each is a function body called with (native, global):
// `native` gives it the loader and the module compiler, and is not reachable
// from any other script.

namespace script {

// In the order they run.
inline constexpr const char* kBootstrapModules[] = {"bridge/require.js"};

}  // namespace script
