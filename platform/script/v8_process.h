#pragma once
// The V8 platform is process-wide: it is initialised once, on first use, and
// lives until the process ends (V8 cannot be re-initialised after disposal).

#include <mutex>

namespace v8 {
class Platform;
}

namespace script::detail {

v8::Platform& V8Platform();

// Held while an isolate or its context is created or an isolate disposed:
// V8 sets up process-wide state (code ranges, lazily made mutexes) there on
// first use, and one thread at a time keeps that plain (and visible to the
// thread sanitizer, which cannot see V8's own uninstrumented once-flags).
std::mutex& IsolateLifecycleMutex();

}  // namespace script::detail
