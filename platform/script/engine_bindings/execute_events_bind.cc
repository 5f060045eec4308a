// Engine.ExecuteEvents: the event system's per-role event functions, each an
// Engine.EventFunction.<role> object that generic dispatch takes.
#include <memory>

#include "platform/engine/execute_events.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "platform/script/engine_bindings/event_function.h"

namespace {

using engine::ExecuteEvents;
using engine_bindings::EventFunctionRef;

struct ExecuteEventsStatics {};

template <class T>
void Role(script::Class<ExecuteEventsStatics>& statics, const char* role, const char* field,
          const engine::EventFunction<T>& fn) {
  script::Class<EventFunctionRef<T>>(std::string("Engine.EventFunction.") + role);
  statics.StaticProperty(field, [f = &fn] { return std::make_shared<EventFunctionRef<T>>(EventFunctionRef<T>{f}); });
}

const script::Registration kExecuteEvents([] {
  auto statics = engine_bindings::MainThreadClass<ExecuteEventsStatics>("Engine.ExecuteEvents");
  Role(statics, "IBeginDragHandler", "beginDragHandler", ExecuteEvents::beginDragHandler);
  Role(statics, "ICancelHandler", "cancelHandler", ExecuteEvents::cancelHandler);
  Role(statics, "IDeselectHandler", "deselectHandler", ExecuteEvents::deselectHandler);
  Role(statics, "IDragHandler", "dragHandler", ExecuteEvents::dragHandler);
  Role(statics, "IDropHandler", "dropHandler", ExecuteEvents::dropHandler);
  Role(statics, "IEndDragHandler", "endDragHandler", ExecuteEvents::endDragHandler);
  Role(statics, "IInitializePotentialDragHandler", "initializePotentialDrag", ExecuteEvents::initializePotentialDrag);
  Role(statics, "IMoveHandler", "moveHandler", ExecuteEvents::moveHandler);
  Role(statics, "IPointerClickHandler", "pointerClickHandler", ExecuteEvents::pointerClickHandler);
  Role(statics, "IPointerDownHandler", "pointerDownHandler", ExecuteEvents::pointerDownHandler);
  Role(statics, "IPointerEnterHandler", "pointerEnterHandler", ExecuteEvents::pointerEnterHandler);
  Role(statics, "IPointerExitHandler", "pointerExitHandler", ExecuteEvents::pointerExitHandler);
  Role(statics, "IPointerUpHandler", "pointerUpHandler", ExecuteEvents::pointerUpHandler);
  Role(statics, "IScrollHandler", "scrollHandler", ExecuteEvents::scrollHandler);
  Role(statics, "ISelectHandler", "selectHandler", ExecuteEvents::selectHandler);
  Role(statics, "ISubmitHandler", "submitHandler", ExecuteEvents::submitHandler);
  Role(statics, "IUpdateSelectedHandler", "updateSelectedHandler", ExecuteEvents::updateSelectedHandler);
});

}  // namespace
