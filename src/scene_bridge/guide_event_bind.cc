// GuideEvent for scripts: the four class-wide hooks, `targets`, Show,
// Completed, the static Release, and GuideEvent.Package.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/scene_bridge/guide_event.h"

namespace {

const script::Registration kGuideEvent([] {
  // The hooks are bound as static fields, so a script assignment changes the one hook that all
  // anchors share. A member-function pointer carries no default arguments, so WithDefaults repeats
  // the false for autoDestroy; keep it equal to the header's.
  engine_bindings::MainThreadClass<GuideEvent>("GuideEvent")
      .Base<engine::Component>()
      .StaticField("awakeFire", &GuideEvent::awakeFire)
      .StaticField("enableFire", &GuideEvent::enableFire)
      .StaticField("disableFire", &GuideEvent::disableFire)
      .StaticField("destroyFire", &GuideEvent::destroyFire)
      .StaticMethod("Release", &GuideEvent::Release)
      .Field("targets", &GuideEvent::targets)
      .Method("Show", [](GuideEvent& g, bool active) { g.Show(active); })
      .Method("Completed", script::WithDefaults(&GuideEvent::Completed, false));
  // A script-made package starts with an empty label and no focus, both settable afterwards.
  script::Class<GuideEvent::Package>("GuideEvent.Package")
      .Constructor([] { return std::make_shared<GuideEvent::Package>(); })
      .Field("label", &GuideEvent::Package::label)
      .Field("focus", &GuideEvent::Package::focus);
});

}  // namespace
