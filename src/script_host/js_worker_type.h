#pragma once
// JsWorker.Type: what kind of value a JsWorker.Package carries. The host
// never reads it; the codes belong to the scripts' protocol.

#include <cstdint>

namespace js_worker_nested {

enum class Type : std::int32_t { Unknown = 0, Value = 1, Object = 2, Array = 3, Function = 4, ArrayBuffer = 5, RefObject = 6 };

}  // namespace js_worker_nested
