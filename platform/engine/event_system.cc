#include "platform/engine/event_system.h"

#include "platform/engine/engine.h"
#include "platform/engine/execute_events.h"

namespace engine {

void EventSystem::Inject(PointerEventKind kind, const std::shared_ptr<GameObject>& target, PointerEventData data) {
  Inject(kind, target, std::make_shared<PointerEventData>(std::move(data)));
}

void EventSystem::Inject(PointerEventKind kind, const std::shared_ptr<GameObject>& target,
                         std::shared_ptr<PointerEventData> data) {
  if (!data) data = std::make_shared<PointerEventData>();
  queue_.push_back({kind, target, std::move(data)});
}

void EventSystem::ProcessInjected() {
  auto queued = std::move(queue_);
  queue_.clear();
  for (const auto& q : queued) Deliver(q);
}

void EventSystem::Deliver(const Queued& q) {
  if (!IsAlive(q.target)) return;
  PointerEventData& d = *q.data;
  const auto& t = q.target;
  switch (q.kind) {
    case PointerEventKind::Enter:
      d.pointerEnter = t;
      for (auto go = t; go; go = go->GetParent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(go, d, ExecuteEvents::pointerEnterHandler);
      }
      break;
    case PointerEventKind::Exit:
      for (auto go = t; go; go = go->GetParent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(go, d, ExecuteEvents::pointerExitHandler);
      }
      d.pointerEnter = nullptr;
      break;
    case PointerEventKind::Down:
      d.pressPosition = d.position;
      d.pointerPress = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(t, d, ExecuteEvents::pointerDownHandler);
      break;
    case PointerEventKind::Up:
      ExecuteEvents::ExecuteHierarchy<IPointerUpHandler>(t, d, ExecuteEvents::pointerUpHandler);
      break;
    case PointerEventKind::Click:
      if (d.clickCount < 1) d.clickCount = 1;
      ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(t, d, ExecuteEvents::pointerClickHandler);
      break;
    case PointerEventKind::BeginDrag:
      d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(t);
      ExecuteEvents::ExecuteHierarchy<IInitializePotentialDragHandler>(t, d, ExecuteEvents::initializePotentialDrag);
      d.dragging = true;
      ExecuteEvents::ExecuteHierarchy<IBeginDragHandler>(t, d, ExecuteEvents::beginDragHandler);
      break;
    case PointerEventKind::Drag:
      d.dragging = true;
      ExecuteEvents::ExecuteHierarchy<IDragHandler>(t, d, ExecuteEvents::dragHandler);
      break;
    case PointerEventKind::EndDrag:
      ExecuteEvents::ExecuteHierarchy<IEndDragHandler>(t, d, ExecuteEvents::endDragHandler);
      d.dragging = false;
      break;
  }
}

}  // namespace engine
