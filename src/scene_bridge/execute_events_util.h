/*
 * A single template carries the four dispatch operations, and a set of empty structs fixes its
 * role argument, giving every role a distinct, nameable C++ type. Calls pass straight through to
 * engine::ExecuteEvents and its results come back untouched.
 */
#pragma once
// ExecuteEventsUtil: the UI event system's generic dispatch closed over
// each of its 17 handler roles as plain classes, for scripts, which cannot
// name a role. Each operation forwards unchanged to the event system's
// operation of the same name. No state; main thread.

#include <memory>

#include "platform/engine/execute_events.h"

struct ExecuteEventsUtil {
  // T is the engine's handler interface. All members are static, so an instance carries nothing
  // and is never needed for a call from C++.
  template <class T>
  struct Handler {
    static bool CanHandleEvent(const std::shared_ptr<engine::GameObject>& target) {
      return engine::ExecuteEvents::CanHandleEvent<T>(target);
    }
    // The functor type depends on T as well, so passing the event function of another role is a
    // compile error and not a failed dispatch.
    static bool Execute(const std::shared_ptr<engine::GameObject>& target, engine::BaseEventData& eventData,
                        const engine::EventFunction<T>& functor) {
      return engine::ExecuteEvents::Execute<T>(target, eventData, functor);
    }
    // Unlike Execute, which answers with a bool, this returns the object that the event system
    // reports for the hierarchy starting at root.
    static std::shared_ptr<engine::GameObject> ExecuteHierarchy(const std::shared_ptr<engine::GameObject>& root,
                                                                engine::BaseEventData& eventData,
                                                                const engine::EventFunction<T>& functor) {
      return engine::ExecuteEvents::ExecuteHierarchy<T>(root, eventData, functor);
    }
    static std::shared_ptr<engine::GameObject> GetEventHandler(const std::shared_ptr<engine::GameObject>& root) {
      return engine::ExecuteEvents::GetEventHandler<T>(root);
    }
  };

  // The engine:: qualifier is required in each of these declarations. Inside this struct the bare
  // name already means the nested struct being declared, which hides the engine's interface.
  // Deriving, where an alias could have been used, keeps the role class separate from Handler<T>,
  // so the binding can register and construct it as its own type. A new role needs a struct here
  // and a matching line in the binding.
  struct IBeginDragHandler : Handler<engine::IBeginDragHandler> {};
  struct ICancelHandler : Handler<engine::ICancelHandler> {};
  struct IDeselectHandler : Handler<engine::IDeselectHandler> {};
  struct IDragHandler : Handler<engine::IDragHandler> {};
  struct IDropHandler : Handler<engine::IDropHandler> {};
  struct IEndDragHandler : Handler<engine::IEndDragHandler> {};
  struct IInitializePotentialDragHandler : Handler<engine::IInitializePotentialDragHandler> {};
  struct IMoveHandler : Handler<engine::IMoveHandler> {};
  struct IPointerClickHandler : Handler<engine::IPointerClickHandler> {};
  struct IPointerDownHandler : Handler<engine::IPointerDownHandler> {};
  struct IPointerEnterHandler : Handler<engine::IPointerEnterHandler> {};
  struct IPointerExitHandler : Handler<engine::IPointerExitHandler> {};
  struct IPointerUpHandler : Handler<engine::IPointerUpHandler> {};
  struct IScrollHandler : Handler<engine::IScrollHandler> {};
  struct ISelectHandler : Handler<engine::ISelectHandler> {};
  struct ISubmitHandler : Handler<engine::ISubmitHandler> {};
  struct IUpdateSelectedHandler : Handler<engine::IUpdateSelectedHandler> {};
};
