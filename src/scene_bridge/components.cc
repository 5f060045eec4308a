/*
 * One function binds each component type of the bridge to the string it is created by. Most types
 * need just the name; JsProxy also supplies its own factory.
 */
#include "src/scene_bridge/components.h"

#include "platform/engine/component_registry.h"
#include "src/scene_bridge/action_proxies.h"
#include "src/scene_bridge/enter_stay_exit_proxy.h"
#include "src/scene_bridge/guide_event.h"
#include "src/scene_bridge/js_messages.h"
#include "src/scene_bridge/js_propertys.h"
#include "src/scene_bridge/js_proxy.h"
#include "src/scene_bridge/rxjs_destroy_trigger.h"

// The strings are lookup keys for scene files and AddComponent, so changing one breaks whatever
// still uses the old name. A new proxy class has to be added here before it can be made by name.
void RegisterSceneBridgeComponents(engine::ComponentRegistry& types) {
  // JsProxy is made through its static Create. The explicit std::function gives Register the exact
  // factory type, which a bare function address would not.
  types.Register<JsProxy>("JsProxy", std::function<std::shared_ptr<JsProxy>()>(&JsProxy::Create));
  types.Register<Proxy>("Proxy");
  // Just the argument-less form gets a name; the bool and pointer-record forms serve as bases of
  // the proxies registered below.
  types.Register<ProxyAction<>>("ProxyAction");
  types.Register<UpdateProxy>("UpdateProxy");
  types.Register<FixedUpdateProxy>("FixedUpdateProxy");
  types.Register<LateUpdateProxy>("LateUpdateProxy");
  types.Register<OnEnableProxy>("OnEnableProxy");
  types.Register<OnDisableProxy>("OnDisableProxy");
  types.Register<OnGUIProxy>("OnGUIProxy");
  types.Register<OnApplicationQuitProxy>("OnApplicationQuitProxy");
  types.Register<OnApplicationFocusProxy>("OnApplicationFocusProxy");
  types.Register<OnApplicationPauseProxy>("OnApplicationPauseProxy");
  types.Register<OnPointerClickProxy>("OnPointerClickProxy");
  types.Register<OnPointerDownProxy>("OnPointerDownProxy");
  types.Register<OnPointerEnterProxy>("OnPointerEnterProxy");
  types.Register<OnPointerExitProxy>("OnPointerExitProxy");
  types.Register<OnPointerUpProxy>("OnPointerUpProxy");
  types.Register<OnDragProxy>("OnDragProxy");
  types.Register<OnCollisionProxy>("OnCollisionProxy");
  types.Register<OnCollision2DProxy>("OnCollision2DProxy");
  types.Register<OnTriggerProxy>("OnTriggerProxy");
  types.Register<OnTrigger2DProxy>("OnTrigger2DProxy");
  types.Register<JsPropertys>("JsPropertys");
  types.Register<JsMessages>("JsMessages");
  types.Register<RxjsDestroyTrigger>("RxjsDestroyTrigger");
  types.Register<GuideEvent>("GuideEvent");
}
