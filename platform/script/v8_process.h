#pragma once
// The V8 platform is process-wide: it is initialised once, on first use, and
// lives until the process ends (V8 cannot be re-initialised after disposal).

namespace v8 {
class Platform;
}

namespace script::detail {

v8::Platform& V8Platform();

}  // namespace script::detail
