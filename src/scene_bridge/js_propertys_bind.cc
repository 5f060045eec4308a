// JsPropertys for scripts: the read-only `Pairs` (a host array of
// JsPropertys.ResultPair, the same one on every read) and the pair record,
// whose fields scripts may change but which they cannot construct.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/scene_bridge/js_propertys.h"

namespace {

const script::Registration kJsPropertys([] {
  engine_bindings::MainThreadClass<JsPropertys>("JsPropertys")
      .Base<engine::Component>()
      .Property("Pairs", [](JsPropertys& p) { return p.Pairs(); });
  script::Class<JsPropertys::ResultPair>("JsPropertys.ResultPair")
      .Field("key", &JsPropertys::ResultPair::key)
      .Field("value", &JsPropertys::ResultPair::value);
  script::BindArray<std::shared_ptr<JsPropertys::ResultPair>>("JsPropertys.ResultPairArray");
});

}  // namespace
