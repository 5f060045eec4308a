// JsProxy for scripts: a constructor (a hub with no scene object), the
// registrations, AddProxy/RemoveProxy/GetProxy, Dispose, the static
// DisposeAll and the three read-only flags.
#include "platform/script/bind.h"
#include "src/scene_bridge/js_proxy.h"
#include "src/scene_bridge/loose_arguments.h"

namespace {

using scene_bridge_bind::Loose;
using scene_bridge_bind::LooseArg;
using Key = std::optional<std::string>;

// The five enter/stay/exit registrations: exactly three callbacks, or three
// and a truth value.
template <class P, std::shared_ptr<P> (JsProxy::*kRegister)(typename P::Callback, typename P::Callback,
                                                              typename P::Callback, bool)>
void EnterStayExit(script::Class<JsProxy>& cls, const char* name) {
  using C = typename P::Callback;
  cls.Method(
      name, [](JsProxy& hub, C enter, C stay, C exit) { return (hub.*kRegister)(enter, stay, exit, false); },
      [](JsProxy& hub, C enter, C stay, C exit, bool stayFrame) {
        return (hub.*kRegister)(enter, stay, exit, stayFrame);
      });
}

const script::Registration kJsProxy([] {
  script::Class<JsProxy> cls("JsProxy");
  cls.Constructor([] { return JsProxy::Create(); })
      .Base<engine::Component>()
      .Method("Proxy",
              [](JsProxy& hub, Loose args) {
                return hub.Proxy(LooseArg<Key>(args, 0), LooseArg<JsProxy::Callback>(args, 1));
              })
      .Method("ProxyBool",
              [](JsProxy& hub, Loose args) {
                return hub.ProxyBool(LooseArg<Key>(args, 0), LooseArg<JsProxy::BoolCallback>(args, 1));
              })
      .Method("ProxyPointerEventData",
              [](JsProxy& hub, Loose args) {
                return hub.ProxyPointerEventData(LooseArg<Key>(args, 0), LooseArg<JsProxy::PointerCallback>(args, 1));
              })
      .Method("AddProxy",
              [](JsProxy& hub, Loose args) {
                hub.AddProxy(LooseArg<Key>(args, 0), LooseArg<std::shared_ptr<Proxy>>(args, 1));
              })
      .Method("RemoveProxy", [](JsProxy& hub, Loose args) { return hub.RemoveProxy(LooseArg<Key>(args, 0)); })
      .Method("GetProxy", [](JsProxy& hub, Loose args) { return hub.GetProxy(LooseArg<Key>(args, 0)); })
      .Method(
          "Dispose", [](JsProxy& hub) { hub.Dispose(true); }, [](JsProxy& hub, bool destroy) { hub.Dispose(destroy); })
      .StaticMethod("DisposeAll", &JsProxy::DisposeAll)
      .Property("IsActivated", &JsProxy::IsActivated)
      .Property("IsStarted", &JsProxy::IsStarted)
      .Property("IsDestroyed", &JsProxy::IsDestroyed);
  EnterStayExit<OnDragProxy, &JsProxy::ProxyDrag>(cls, "ProxyDrag");
  EnterStayExit<OnCollisionProxy, &JsProxy::ProxyCollision>(cls, "ProxyCollision");
  EnterStayExit<OnCollision2DProxy, &JsProxy::ProxyCollision2D>(cls, "ProxyCollision2D");
  EnterStayExit<OnTriggerProxy, &JsProxy::ProxyTrigger>(cls, "ProxyTrigger");
  EnterStayExit<OnTrigger2DProxy, &JsProxy::ProxyTrigger2D>(cls, "ProxyTrigger2D");
});

}  // namespace
