#pragma once
// Generic UI event dispatch over a handler role T (an interface from
// event_handlers.h), and the per-role event functions that call one handler.
//
//   ExecuteEvents::Execute<IPointerClickHandler>(go, data, ExecuteEvents::pointerClickHandler);
//
// Execute runs the function on every eligible handler of the role on the
// object (enabled, object active); a handler that throws is logged at
// exception level and the others still run; the result is whether any
// handler was found. ExecuteHierarchy and GetEventHandler walk from the
// object up through its parents. Null objects handle nothing. Main thread.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event_data.h"
#include "platform/engine/event_handlers.h"
#include "platform/engine/game_object.h"

namespace engine {

template <class T>
using EventFunction = std::function<void(T& handler, BaseEventData& eventData)>;

struct ExecuteEvents {
  // The eligible handlers of role T on `go`, in component order.
  template <class T>
  static std::vector<std::shared_ptr<T>> GetHandlers(const std::shared_ptr<GameObject>& go) {
    std::vector<std::shared_ptr<T>> out;
    if (!IsAlive(go) || !go->ActiveInHierarchy()) return out;
    for (const auto& c : go->GetAllComponents()) {
      if (!c->IsAlive() || !c->IsEnabled()) continue;
      if (auto h = std::dynamic_pointer_cast<T>(c)) out.push_back(std::move(h));
    }
    return out;
  }

  template <class T>
  static bool CanHandleEvent(const std::shared_ptr<GameObject>& go) {
    return !GetHandlers<T>(go).empty();
  }

  template <class T>
  static bool Execute(const std::shared_ptr<GameObject>& target, BaseEventData& eventData,
                      const EventFunction<T>& functor) {
    auto handlers = GetHandlers<T>(target);
    for (const auto& h : handlers) {
      try {
        functor(*h, eventData);
      } catch (const std::exception& e) {
        ReportHandlerError(target, e.what(), StackOf(e));
      } catch (...) {
        ReportHandlerError(target, "unknown exception");
      }
    }
    return !handlers.empty();
  }

  template <class T>
  static std::shared_ptr<GameObject> ExecuteHierarchy(const std::shared_ptr<GameObject>& root,
                                                      BaseEventData& eventData, const EventFunction<T>& functor) {
    for (auto go = root; go; go = go->GetParent()) {
      if (Execute<T>(go, eventData, functor)) return go;
    }
    return nullptr;
  }

  template <class T>
  static std::shared_ptr<GameObject> GetEventHandler(const std::shared_ptr<GameObject>& root) {
    for (auto go = root; go; go = go->GetParent()) {
      if (CanHandleEvent<T>(go)) return go;
    }
    return nullptr;
  }

  // The record as the kind the role expects; throws std::invalid_argument.
  template <class D>
  static D& ValidateEventData(BaseEventData& data) {
    auto* d = dynamic_cast<D*>(&data);
    if (!d) throw std::invalid_argument("event data of the wrong kind for this event");
    return *d;
  }

  static const EventFunction<IBeginDragHandler> beginDragHandler;
  static const EventFunction<ICancelHandler> cancelHandler;
  static const EventFunction<IDeselectHandler> deselectHandler;
  static const EventFunction<IDragHandler> dragHandler;
  static const EventFunction<IDropHandler> dropHandler;
  static const EventFunction<IEndDragHandler> endDragHandler;
  static const EventFunction<IInitializePotentialDragHandler> initializePotentialDrag;
  static const EventFunction<IMoveHandler> moveHandler;
  static const EventFunction<IPointerClickHandler> pointerClickHandler;
  static const EventFunction<IPointerDownHandler> pointerDownHandler;
  static const EventFunction<IPointerEnterHandler> pointerEnterHandler;
  static const EventFunction<IPointerExitHandler> pointerExitHandler;
  static const EventFunction<IPointerUpHandler> pointerUpHandler;
  static const EventFunction<IScrollHandler> scrollHandler;
  static const EventFunction<ISelectHandler> selectHandler;
  static const EventFunction<ISubmitHandler> submitHandler;
  static const EventFunction<IUpdateSelectedHandler> updateSelectedHandler;

 private:
  static void ReportHandlerError(const std::shared_ptr<GameObject>& target, const std::string& message,
                                 const std::string& stack = {});
  static std::string StackOf(const std::exception& error);
};

}  // namespace engine
