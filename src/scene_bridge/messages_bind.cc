// JsMessages and RxjsDestroyTrigger for scripts.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/scene_bridge/js_messages.h"
#include "src/scene_bridge/rxjs_destroy_trigger.h"

namespace {

const script::Registration kMessages([] {
  // Neither class in this block is given a script constructor.
  engine_bindings::MainThreadClass<JsMessages>("JsMessages")
      .Base<engine::Component>()
      .Method("ReceiveMessages",
              [](JsMessages& m, const std::string& methodName, script::Rest<script::Any> args) {
                // The first argument selects the method name and the rest are collected in `args`,
                // which is held by value and can be moved on without a copy.
                m.ReceiveMessages(methodName, std::move(args.values));
              })
      .Method("ReceiveEmptyMessages", &JsMessages::ReceiveEmptyMessages)
      .Field("callback", &JsMessages::callback)
      .Field("emptyCallback", &JsMessages::emptyCallback);
  // Scripts may replace `caller` until destruction, but can only read IsActivated, which Awake
  // sets.
  engine_bindings::MainThreadClass<RxjsDestroyTrigger>("RxjsDestroyTrigger")
      .Base<engine::Component>()
      .Property("IsActivated", &RxjsDestroyTrigger::IsActivated)
      .Field("caller", &RxjsDestroyTrigger::caller);
});

}  // namespace
