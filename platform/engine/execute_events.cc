#include "platform/engine/execute_events.h"

#include "platform/engine/engine.h"

namespace engine {

#define ENGINE_EVENT_FUNCTION(Name, Interface, Method, Data)                                   \
  const EventFunction<Interface> ExecuteEvents::Name = [](Interface& h, BaseEventData& data) { \
    h.Method(ValidateEventData<Data>(data));                                                   \
  };

ENGINE_EVENT_FUNCTION(beginDragHandler, IBeginDragHandler, OnBeginDrag, PointerEventData)
ENGINE_EVENT_FUNCTION(cancelHandler, ICancelHandler, OnCancel, BaseEventData)
ENGINE_EVENT_FUNCTION(deselectHandler, IDeselectHandler, OnDeselect, BaseEventData)
ENGINE_EVENT_FUNCTION(dragHandler, IDragHandler, OnDrag, PointerEventData)
ENGINE_EVENT_FUNCTION(dropHandler, IDropHandler, OnDrop, PointerEventData)
ENGINE_EVENT_FUNCTION(endDragHandler, IEndDragHandler, OnEndDrag, PointerEventData)
ENGINE_EVENT_FUNCTION(initializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag,
                      PointerEventData)
ENGINE_EVENT_FUNCTION(moveHandler, IMoveHandler, OnMove, AxisEventData)
ENGINE_EVENT_FUNCTION(pointerClickHandler, IPointerClickHandler, OnPointerClick, PointerEventData)
ENGINE_EVENT_FUNCTION(pointerDownHandler, IPointerDownHandler, OnPointerDown, PointerEventData)
ENGINE_EVENT_FUNCTION(pointerEnterHandler, IPointerEnterHandler, OnPointerEnter, PointerEventData)
ENGINE_EVENT_FUNCTION(pointerExitHandler, IPointerExitHandler, OnPointerExit, PointerEventData)
ENGINE_EVENT_FUNCTION(pointerUpHandler, IPointerUpHandler, OnPointerUp, PointerEventData)
ENGINE_EVENT_FUNCTION(scrollHandler, IScrollHandler, OnScroll, PointerEventData)
ENGINE_EVENT_FUNCTION(selectHandler, ISelectHandler, OnSelect, BaseEventData)
ENGINE_EVENT_FUNCTION(submitHandler, ISubmitHandler, OnSubmit, BaseEventData)
ENGINE_EVENT_FUNCTION(updateSelectedHandler, IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)

#undef ENGINE_EVENT_FUNCTION

void ExecuteEvents::ReportHandlerError(const std::shared_ptr<GameObject>& target, const std::string& message,
                                       const std::string& stack) {
  const std::string where = "ExecuteEvents on '" + (target ? target->GetName() : std::string()) + "'";
  Debug::LogException(message, stack.empty() ? where : stack + "\n" + where);
}

std::string ExecuteEvents::StackOf(const std::exception& error) {
  const Engine* host = Engine::Current();
  return host ? host->StackOf(error) : std::string();
}

}  // namespace engine
