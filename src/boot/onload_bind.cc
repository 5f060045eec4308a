// Script bindings of the boot scene's component.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/boot/onload.h"

namespace {

const script::Registration kOnload([] {
  engine_bindings::MainThreadClass<Onload>("Onload")
      .Base<engine::Component>()
      .Method("Skip", &Onload::Skip)
      .Field("m_WarningObj", &Onload::m_WarningObj)
      .Field("m_WarningGroup", &Onload::m_WarningGroup)
      .Field("m_VideoObj", &Onload::m_VideoObj)
      .Field("m_Video", &Onload::m_Video);
});

}  // namespace
