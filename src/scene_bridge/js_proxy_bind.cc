// JsProxy for scripts: a constructor (a hub with no scene object), the
// registrations, AddProxy/RemoveProxy/GetProxy, Dispose, the static
// DisposeAll and the three read-only flags.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/scene_bridge/js_proxy.h"
#include "src/scene_bridge/loose_arguments.h"

namespace {

using scene_bridge_bind::Loose;
using scene_bridge_bind::LooseArg;
using Key = std::optional<std::string>;

// The five enter/stay/exit registrations: exactly three callbacks, and a
// truth value that defaults to false.
template <class P, std::shared_ptr<P> (JsProxy::*kRegister)(typename P::Callback, typename P::Callback,
                                                              typename P::Callback, bool)>
void EnterStayExit(script::Class<JsProxy>& cls, const char* name) {
  // The member pointer is a template argument, so one wrapper serves all five registrations while
  // P fixes the callback type.
  cls.Method(name, script::WithDefaults(kRegister, false));
}

const script::Registration kJsProxy([] {
  // Kept in a variable because the enter/stay/exit methods are added to the same class after the
  // chain.
  auto cls = engine_bindings::MainThreadClass<JsProxy>("JsProxy");
  // Construction must go through Create: the constructor needs the private Passkey, and Create is
  // what enters the hub in the registry.
  cls.Constructor([] { return JsProxy::Create(); })
      .Base<engine::Component>()
      .Method("Proxy",
              [](JsProxy& hub, script::EnvState& st, Loose args) {
                // A missing or unconvertible argument becomes a none key or an empty callback. So
                // a call without arguments returns none, "Awake" without a function does nothing,
                // and "Update" without one still adds a proxy, whose callback can be set later.
                return hub.Proxy(LooseArg<Key>(st, args, 0), LooseArg<JsProxy::Callback>(st, args, 1));
              })
      .Method("ProxyBool",
              [](JsProxy& hub, script::EnvState& st, Loose args) {
                return hub.ProxyBool(LooseArg<Key>(st, args, 0), LooseArg<JsProxy::BoolCallback>(st, args, 1));
              })
      .Method("ProxyPointerEventData",
              [](JsProxy& hub, script::EnvState& st, Loose args) {
                // Callbacks here receive the shared PointerEventRecord rather than a plain
                // reference, so a script may hold the record after the call.
                return hub.ProxyPointerEventData(LooseArg<Key>(st, args, 0),
                                                 LooseArg<JsProxy::PointerCallback>(st, args, 1));
              })
      .Method("AddProxy",
              [](JsProxy& hub, script::EnvState& st, Loose args) {
                // No check is made here: a none key or proxy reaches the hub, which throws
                // std::invalid_argument.
                hub.AddProxy(LooseArg<Key>(st, args, 0), LooseArg<std::shared_ptr<Proxy>>(st, args, 1));
              })
      .Method("RemoveProxy",
              [](JsProxy& hub, script::EnvState& st, Loose args) { return hub.RemoveProxy(LooseArg<Key>(st, args, 0)); })
      .Method("GetProxy",
              [](JsProxy& hub, script::EnvState& st, Loose args) { return hub.GetProxy(LooseArg<Key>(st, args, 0)); })
      .Method("Dispose", script::WithDefaults(&JsProxy::Dispose, true))
      .StaticMethod("DisposeAll", &JsProxy::DisposeAll)
      .Property("IsActivated", &JsProxy::IsActivated)
      .Property("IsStarted", &JsProxy::IsStarted)
      .Property("IsDestroyed", &JsProxy::IsDestroyed);
  // These bypass Loose, so their callbacks are subject to the binding's ordinary argument checks.
  // The script name must be spelled out beside the member pointer, as it cannot be derived from
  // it.
  EnterStayExit<OnDragProxy, &JsProxy::ProxyDrag>(cls, "ProxyDrag");
  EnterStayExit<OnCollisionProxy, &JsProxy::ProxyCollision>(cls, "ProxyCollision");
  EnterStayExit<OnCollision2DProxy, &JsProxy::ProxyCollision2D>(cls, "ProxyCollision2D");
  EnterStayExit<OnTriggerProxy, &JsProxy::ProxyTrigger>(cls, "ProxyTrigger");
  EnterStayExit<OnTrigger2DProxy, &JsProxy::ProxyTrigger2D>(cls, "ProxyTrigger2D");
});

}  // namespace
