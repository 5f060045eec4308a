// Engine.YieldInstruction and the wait instructions a script routine's step
// can produce: Engine.WaitForSeconds, Engine.WaitForEndOfFrame and
// Engine.WaitForFixedUpdate.
#include "platform/engine/routine.h"
#include "platform/script/bind.h"

namespace {

const script::Registration kYieldInstructions([] {
  using engine::YieldInstruction;
  script::Class<YieldInstruction>("Engine.YieldInstruction");
  script::Class<engine::WaitForSecondsInstruction>("Engine.WaitForSeconds")
      .Base<YieldInstruction>()
      .Constructor(script::New<engine::WaitForSecondsInstruction, double>())
      .Property("seconds", [](const engine::WaitForSecondsInstruction& w) { return w.seconds; });
  script::Class<engine::WaitForEndOfFrameInstruction>("Engine.WaitForEndOfFrame")
      .Base<YieldInstruction>()
      .Constructor(script::New<engine::WaitForEndOfFrameInstruction>());
  script::Class<engine::WaitForFixedUpdateInstruction>("Engine.WaitForFixedUpdate")
      .Base<YieldInstruction>()
      .Constructor(script::New<engine::WaitForFixedUpdateInstruction>());
});

}  // namespace
