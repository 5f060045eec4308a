// Script binding of JsWorker.Type.
#include "platform/script/bind.h"
#include "src/script_host/js_worker_type.h"

namespace {

const script::Registration kJsWorkerType([] {
  using T = js_worker_nested::Type;
  script::Enum<T>("JsWorker.Type", {{"Unknown", T::Unknown},
                                    {"Value", T::Value},
                                    {"Object", T::Object},
                                    {"Array", T::Array},
                                    {"Function", T::Function},
                                    {"ArrayBuffer", T::ArrayBuffer},
                                    {"RefObject", T::RefObject}});
});

}  // namespace
