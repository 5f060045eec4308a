// Scripts see every proxy class with a constructor; the action proxies with
// `callback`, the pointer and drag proxies with their public handlers, the
// enter/stay/exit proxies with `enter`, `stay`, `exit` and `stayFrame`.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/scene_bridge/action_proxies.h"
#include "src/scene_bridge/enter_stay_exit_proxy.h"

namespace {

// The property goes through the virtual GetCallback and SetCallback, since the stored callback is
// private and a class may override either. The script base is Proxy because, of the ProxyAction
// family, only the form without arguments is bound as a class of its own.
template <class P>
script::Class<P> ActionProxy(const char* name) {
  auto cls = engine_bindings::MainThreadClass<P>(name);
  cls.Constructor(script::New<P>())
      .template Base<Proxy>()
      .Property(
          "callback", [](const P& p) { return p.GetCallback(); },
          [](P& p, typename P::Callback callback) { p.SetCallback(std::move(callback)); });
  return cls;
}

// P must derive from ProxyAction<>, whose binding already supplies `callback` and Release; nothing
// but the constructor is added.
template <class P>
script::Class<P> NoArgumentProxy(const char* name) {
  auto cls = engine_bindings::MainThreadClass<P>(name);
  cls.Constructor(script::New<P>()).template Base<ProxyAction<>>();
  return cls;
}

// The three callbacks and `stayFrame` are public data members, so a script's assignment replaces
// them directly, with no setter in between.
template <class P>
script::Class<P> EnterStayExit(const char* name) {
  auto cls = engine_bindings::MainThreadClass<P>(name);
  cls.Constructor(script::New<P>())
      .template Base<Proxy>()
      .Field("stayFrame", &P::stayFrame)
      .Field("enter", &P::enter)
      .Field("stay", &P::stay)
      .Field("exit", &P::exit);
  // Returned so that a caller can chain further methods, as OnDragProxy does below.
  return cls;
}

// The handler is a template argument, which leaves the lambda without captures. A script that
// calls it takes the same path as an engine notification, with the event data it passes in.
template <class P, void (P::*kHandler)(engine::PointerEventData&)>
void PointerProxy(const char* name, const char* handler) {
  ActionProxy<P>(name).Method(handler, [](P& p, engine::PointerEventData& data) { (p.*kHandler)(data); });
}

// The bases Proxy and ProxyAction<> are bound ahead of the classes that name them.
const script::Registration kProxies([] {
  // Release is virtual and Dispose calls it, so either one, called on a derived proxy through this
  // binding, runs that proxy's own Release and drops its callbacks.
  engine_bindings::MainThreadClass<Proxy>("Proxy")
      .Constructor(script::New<Proxy>())
      .Base<engine::Component>()
      .Method("Init", &Proxy::Init)
      .Method("Release", &Proxy::Release)
      .Method("Dispose", &Proxy::Dispose);
  engine_bindings::MainThreadClass<ProxyAction<>>("ProxyAction")
      .Constructor(script::New<ProxyAction<>>())
      .Base<Proxy>()
      .Method("Release", &ProxyAction<>::Release)
      .Property(
          "callback", [](const ProxyAction<>& p) { return p.GetCallback(); },
          [](ProxyAction<>& p, ProxyAction<>::Callback callback) { p.SetCallback(std::move(callback)); });

  NoArgumentProxy<UpdateProxy>("UpdateProxy");
  NoArgumentProxy<FixedUpdateProxy>("FixedUpdateProxy");
  NoArgumentProxy<LateUpdateProxy>("LateUpdateProxy");
  NoArgumentProxy<OnEnableProxy>("OnEnableProxy");
  NoArgumentProxy<OnDisableProxy>("OnDisableProxy");
  NoArgumentProxy<OnGUIProxy>("OnGUIProxy");
  NoArgumentProxy<OnApplicationQuitProxy>("OnApplicationQuitProxy");
  // These callbacks take a bool, so each class needs a `callback` property of its own type and
  // cannot inherit the one from ProxyAction<>.
  ActionProxy<OnApplicationFocusProxy>("OnApplicationFocusProxy");
  ActionProxy<OnApplicationPauseProxy>("OnApplicationPauseProxy");
  PointerProxy<OnPointerClickProxy, &OnPointerClickProxy::OnPointerClick>("OnPointerClickProxy", "OnPointerClick");
  PointerProxy<OnPointerDownProxy, &OnPointerDownProxy::OnPointerDown>("OnPointerDownProxy", "OnPointerDown");
  PointerProxy<OnPointerEnterProxy, &OnPointerEnterProxy::OnPointerEnter>("OnPointerEnterProxy", "OnPointerEnter");
  PointerProxy<OnPointerExitProxy, &OnPointerExitProxy::OnPointerExit>("OnPointerExitProxy", "OnPointerExit");
  PointerProxy<OnPointerUpProxy, &OnPointerUpProxy::OnPointerUp>("OnPointerUpProxy", "OnPointerUp");

  // The drag handlers are exposed one by one because a drag has three separate notifications; the
  // collision and trigger proxies below expose only their fields.
  EnterStayExit<OnDragProxy>("OnDragProxy")
      .Method("OnBeginDrag", [](OnDragProxy& p, engine::PointerEventData& data) { p.OnBeginDrag(data); })
      .Method("OnDrag", [](OnDragProxy& p, engine::PointerEventData& data) { p.OnDrag(data); })
      .Method("OnEndDrag", [](OnDragProxy& p, engine::PointerEventData& data) { p.OnEndDrag(data); });
  EnterStayExit<OnCollisionProxy>("OnCollisionProxy");
  EnterStayExit<OnCollision2DProxy>("OnCollision2DProxy");
  EnterStayExit<OnTriggerProxy>("OnTriggerProxy");
  EnterStayExit<OnTrigger2DProxy>("OnTrigger2DProxy");
});

}  // namespace
