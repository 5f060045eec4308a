// ExecuteEventsUtil for scripts: a holder whose 17 nested classes each have
// a constructor and the four dispatch operations of their role, which take
// the event system's own event functions (Engine.ExecuteEvents.*).
#include <string>

#include "platform/script/bind.h"
#include "platform/script/engine_bindings/event_function.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/scene_bridge/execute_events_util.h"

namespace {

using engine::BaseEventData;
using engine::GameObject;
using engine_bindings::EventFunctionRef;

// C is the nested class that scripts see and T the engine role that the calls dispatch to. C
// matters just for the class registration and constructor, while every operation goes through
// Handler<T>. The compiler does not check that the two belong together: pairing U::IDragHandler
// with engine::IDropHandler would compile and give scripts a drag class that dispatches drops.
template <class C, class T>
void BindRole(const char* name) {
  using H = ExecuteEventsUtil::Handler<T>;
  // The name is joined to the holder's, so "IDragHandler" registers as
  // "ExecuteEventsUtil.IDragHandler". The event function arrives as an EventFunctionRef<T>, and
  // functor.fn is dereferenced to give the engine the function itself. Because that parameter type
  // carries T, the functor and the dispatch stay on the same role.
  engine_bindings::MainThreadClass<C>(std::string("ExecuteEventsUtil.") + name)
      .Constructor([] { return std::make_shared<C>(); })
      .StaticMethod("CanHandleEvent", [](const std::shared_ptr<GameObject>& target) { return H::CanHandleEvent(target); })
      .StaticMethod("Execute",
                    [](const std::shared_ptr<GameObject>& target, BaseEventData& eventData,
                       const EventFunctionRef<T>& functor) { return H::Execute(target, eventData, *functor.fn); })
      .StaticMethod("ExecuteHierarchy",
                    [](const std::shared_ptr<GameObject>& root, BaseEventData& eventData,
                       const EventFunctionRef<T>& functor) { return H::ExecuteHierarchy(root, eventData, *functor.fn); })
      .StaticMethod("GetEventHandler", [](const std::shared_ptr<GameObject>& root) { return H::GetEventHandler(root); });
}

// Nothing refers to this object by name. Its construction during static initialisation hands the
// lambda to the script layer, so the bindings exist only in a program that links this object file.
const script::Registration kExecuteEventsUtil([] {
  using U = ExecuteEventsUtil;
  // The holder is registered with no constructor or methods; it serves as the prefix under which
  // the role classes are named.
  engine_bindings::MainThreadClass<U>("ExecuteEventsUtil");
  // Each line names a role three times: nested class, engine interface and script name. All three
  // must agree, since a wrong string would also go unnoticed until a script looked the class up.
  BindRole<U::IBeginDragHandler, engine::IBeginDragHandler>("IBeginDragHandler");
  BindRole<U::ICancelHandler, engine::ICancelHandler>("ICancelHandler");
  BindRole<U::IDeselectHandler, engine::IDeselectHandler>("IDeselectHandler");
  BindRole<U::IDragHandler, engine::IDragHandler>("IDragHandler");
  BindRole<U::IDropHandler, engine::IDropHandler>("IDropHandler");
  BindRole<U::IEndDragHandler, engine::IEndDragHandler>("IEndDragHandler");
  BindRole<U::IInitializePotentialDragHandler, engine::IInitializePotentialDragHandler>(
      "IInitializePotentialDragHandler");
  BindRole<U::IMoveHandler, engine::IMoveHandler>("IMoveHandler");
  BindRole<U::IPointerClickHandler, engine::IPointerClickHandler>("IPointerClickHandler");
  BindRole<U::IPointerDownHandler, engine::IPointerDownHandler>("IPointerDownHandler");
  BindRole<U::IPointerEnterHandler, engine::IPointerEnterHandler>("IPointerEnterHandler");
  BindRole<U::IPointerExitHandler, engine::IPointerExitHandler>("IPointerExitHandler");
  BindRole<U::IPointerUpHandler, engine::IPointerUpHandler>("IPointerUpHandler");
  BindRole<U::IScrollHandler, engine::IScrollHandler>("IScrollHandler");
  BindRole<U::ISelectHandler, engine::ISelectHandler>("ISelectHandler");
  BindRole<U::ISubmitHandler, engine::ISubmitHandler>("ISubmitHandler");
  BindRole<U::IUpdateSelectedHandler, engine::IUpdateSelectedHandler>("IUpdateSelectedHandler");
});

}  // namespace
