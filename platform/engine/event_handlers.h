#pragma once
// The UI event system's 17 handler roles. A component takes events of a
// kind by also deriving from that kind's interface; it is eligible while it
// is enabled and its object is active in the hierarchy.

#include "platform/engine/event_data.h"

namespace engine {

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

#define ENGINE_EVENT_HANDLER(Interface, Method, Data)  \
  class Interface : public virtual IEventSystemHandler { \
   public:                                               \
    virtual void Method(Data& eventData) = 0;            \
  };

ENGINE_EVENT_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ENGINE_EVENT_HANDLER(ICancelHandler, OnCancel, BaseEventData)
ENGINE_EVENT_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
ENGINE_EVENT_HANDLER(IDragHandler, OnDrag, PointerEventData)
ENGINE_EVENT_HANDLER(IDropHandler, OnDrop, PointerEventData)
ENGINE_EVENT_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
ENGINE_EVENT_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ENGINE_EVENT_HANDLER(IMoveHandler, OnMove, AxisEventData)
ENGINE_EVENT_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
ENGINE_EVENT_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ENGINE_EVENT_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ENGINE_EVENT_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ENGINE_EVENT_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
ENGINE_EVENT_HANDLER(IScrollHandler, OnScroll, PointerEventData)
ENGINE_EVENT_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ENGINE_EVENT_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ENGINE_EVENT_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)

#undef ENGINE_EVENT_HANDLER

}  // namespace engine
