#pragma once
// The UI event system's input side: a test API that queues pointer events
// onto objects; the engine delivers them in the frame's UI input phase, in
// the order queued:
//   Enter / Exit         Execute on the object and on each of its parents
//   Down / Up / Click    ExecuteHierarchy from the object
//   BeginDrag            ExecuteHierarchy of initialize-potential-drag, then of begin-drag
//   Drag / EndDrag       ExecuteHierarchy from the object
// The record's pointerEnter / pointerPress / pointerDrag and `dragging` are
// filled in on the way. Main thread.

#include <memory>
#include <vector>

#include "platform/engine/event_data.h"

namespace engine {

class Engine;
class GameObject;

enum class PointerEventKind { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag };

class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}

  void Inject(PointerEventKind kind, const std::shared_ptr<GameObject>& target, PointerEventData data = {});
  // Queues this very record (null: a new one); handlers receive it.
  void Inject(PointerEventKind kind, const std::shared_ptr<GameObject>& target, std::shared_ptr<PointerEventData> data);
  void InjectPointerEnter(const std::shared_ptr<GameObject>& t, PointerEventData d = {}) { Inject(PointerEventKind::Enter, t, std::move(d)); }
  void InjectPointerExit(const std::shared_ptr<GameObject>& t, PointerEventData d = {}) { Inject(PointerEventKind::Exit, t, std::move(d)); }
  void InjectPointerDown(const std::shared_ptr<GameObject>& t, PointerEventData d = {}) { Inject(PointerEventKind::Down, t, std::move(d)); }
  void InjectPointerUp(const std::shared_ptr<GameObject>& t, PointerEventData d = {}) { Inject(PointerEventKind::Up, t, std::move(d)); }
  void InjectPointerClick(const std::shared_ptr<GameObject>& t, PointerEventData d = {}) { Inject(PointerEventKind::Click, t, std::move(d)); }
  void InjectBeginDrag(const std::shared_ptr<GameObject>& t, PointerEventData d = {}) { Inject(PointerEventKind::BeginDrag, t, std::move(d)); }
  void InjectDrag(const std::shared_ptr<GameObject>& t, PointerEventData d = {}) { Inject(PointerEventKind::Drag, t, std::move(d)); }
  void InjectEndDrag(const std::shared_ptr<GameObject>& t, PointerEventData d = {}) { Inject(PointerEventKind::EndDrag, t, std::move(d)); }

 private:
  friend class Engine;
  struct Queued {
    PointerEventKind kind;
    std::shared_ptr<GameObject> target;
    std::shared_ptr<PointerEventData> data;
  };
  void ProcessInjected();  // Engine: UI input phase
  void Deliver(const Queued& q);

  Engine& engine_;
  std::vector<Queued> queue_;
};

}  // namespace engine
