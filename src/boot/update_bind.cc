// Script bindings of the update scene's component.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/boot/update.h"

namespace {

const script::Registration kUpdate([] {
  engine_bindings::MainThreadClass<Update>("Update")
      .Constructor(script::New<Update>())
      .Base<engine::Component>()
      .StaticMethod("Restart", &Update::Restart)
      .StaticProperty("updateScript", &Update::GetUpdateScript, &Update::SetUpdateScript)
      .Field("enableShowIp", &Update::enableShowIp)
      .Field("m_IpAddressTxt", &Update::m_IpAddressTxt);
});

}  // namespace
