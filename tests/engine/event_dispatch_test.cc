// UI event dispatch: the 17 handler roles, eligibility, the parent chain and
// injected pointer input.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/execute_events.h"
#include "tests/engine/test_support.h"

namespace {

using engine::BaseEventData;
using engine::Engine;
using engine::ExecuteEvents;
using engine::PointerEventData;
using engine_test::Journal;
using Lines = std::vector<std::string>;

// Takes every role and writes the method name it received.
class AllRoles : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::ICancelHandler,
                 public engine::IDeselectHandler,
                 public engine::IDragHandler,
                 public engine::IDropHandler,
                 public engine::IEndDragHandler,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IMoveHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerUpHandler,
                 public engine::IScrollHandler,
                 public engine::ISelectHandler,
                 public engine::ISubmitHandler,
                 public engine::IUpdateSelectedHandler {
 public:
  // Not owned. While it is null, Note drops the line, so the component also works without a
  // journal.
  Journal* journal = nullptr;
  // Prefixes the object's name, as in "parent.OnDrop", so a line shows which object in a parent
  // chain received the event.
  void Note(const std::string& what) {
    if (journal) journal->Add(GetName() + "." + what);
  }
  void OnBeginDrag(PointerEventData&) override { Note("OnBeginDrag"); }
  void OnCancel(BaseEventData&) override { Note("OnCancel"); }
  void OnDeselect(BaseEventData&) override { Note("OnDeselect"); }
  // Adds the x position cut to an int, which shows that the event's data arrived and not just the
  // call: x = 12 gives "OnDrag 12", and untouched data gives "OnDrag 0".
  void OnDrag(PointerEventData& d) override { Note("OnDrag " + std::to_string(static_cast<int>(d.position.x))); }
  void OnDrop(PointerEventData&) override { Note("OnDrop"); }
  void OnEndDrag(PointerEventData&) override { Note("OnEndDrag"); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note("OnInitializePotentialDrag"); }
  void OnMove(engine::AxisEventData&) override { Note("OnMove"); }
  void OnPointerClick(PointerEventData&) override { Note("OnPointerClick"); }
  void OnPointerDown(PointerEventData&) override { Note("OnPointerDown"); }
  void OnPointerEnter(PointerEventData&) override { Note("OnPointerEnter"); }
  void OnPointerExit(PointerEventData&) override { Note("OnPointerExit"); }
  void OnPointerUp(PointerEventData&) override { Note("OnPointerUp"); }
  void OnScroll(PointerEventData&) override { Note("OnScroll"); }
  void OnSelect(BaseEventData&) override { Note("OnSelect"); }
  void OnSubmit(BaseEventData&) override { Note("OnSubmit"); }
  void OnUpdateSelected(BaseEventData&) override { Note("OnUpdateSelected"); }
  // Goes to the same journal as the events, so a test can see whether they came before or after
  // Update within a frame.
  void Update() override { Note("Update"); }
};

// Handles a single role, so lookups for other roles find nothing on its object.
class ClickOnly : public engine::Component, public engine::IPointerClickHandler {
 public:
  int clicks = 0;
  // Kept only to compare addresses. It points at the caller's event data and must not be read once
  // that data is gone.
  PointerEventData* last = nullptr;
  void OnPointerClick(PointerEventData& d) override {
    ++clicks;
    last = &d;
  }
};

class DispatchTest : public ::testing::Test {
 protected:
  std::shared_ptr<AllRoles> AddAll(const std::shared_ptr<engine::GameObject>& go) {
    return go->AddComponent<AllRoles>([this](AllRoles& a) { a.journal = &j; });
  }
  // Declared before the engine because members are destroyed in reverse order: the engine and its
  // components go first, while the journal they point to still exists.
  Journal j;
  Engine e;
};

// Wraps role functions of different handler types in one callable signature, so that they can sit
// in one table. The T of each EventFunction is deduced here and passed on to Execute.
template <class T>
std::function<bool(const std::shared_ptr<engine::GameObject>&, BaseEventData&)> Exec(
    const engine::EventFunction<T>& fn) {
  // Captures fn by reference, so the EventFunction must outlive the returned callable; a temporary
  // would leave it dangling.
  return [&fn](const std::shared_ptr<engine::GameObject>& go, BaseEventData& d) {
    return ExecuteEvents::Execute<T>(go, d, fn);
  };
}

TEST_F(DispatchTest, EachRoleFunctionCallsItsHandler) {
  auto go = e.CreateGameObject("x");
  AddAll(go);
  PointerEventData pointer;
  engine::AxisEventData axis;
  BaseEventData base;
  // Each row pairs a role with the event data type its handler takes. The pointer is stored as
  // BaseEventData, so the concrete type has to be recovered during dispatch; moveHandler needs the
  // axis data, for example.
  const struct {
    std::function<bool(const std::shared_ptr<engine::GameObject>&, BaseEventData&)> exec;
    BaseEventData* data;
    const char* expect;
  } roles[] = {
      {Exec(ExecuteEvents::beginDragHandler), &pointer, "x.OnBeginDrag"},
      {Exec(ExecuteEvents::cancelHandler), &base, "x.OnCancel"},
      {Exec(ExecuteEvents::deselectHandler), &base, "x.OnDeselect"},
      {Exec(ExecuteEvents::dragHandler), &pointer, "x.OnDrag 0"},
      {Exec(ExecuteEvents::dropHandler), &pointer, "x.OnDrop"},
      {Exec(ExecuteEvents::endDragHandler), &pointer, "x.OnEndDrag"},
      {Exec(ExecuteEvents::initializePotentialDrag), &pointer, "x.OnInitializePotentialDrag"},
      {Exec(ExecuteEvents::moveHandler), &axis, "x.OnMove"},
      {Exec(ExecuteEvents::pointerClickHandler), &pointer, "x.OnPointerClick"},
      {Exec(ExecuteEvents::pointerDownHandler), &pointer, "x.OnPointerDown"},
      {Exec(ExecuteEvents::pointerEnterHandler), &pointer, "x.OnPointerEnter"},
      {Exec(ExecuteEvents::pointerExitHandler), &pointer, "x.OnPointerExit"},
      {Exec(ExecuteEvents::pointerUpHandler), &pointer, "x.OnPointerUp"},
      {Exec(ExecuteEvents::scrollHandler), &pointer, "x.OnScroll"},
      {Exec(ExecuteEvents::selectHandler), &base, "x.OnSelect"},
      {Exec(ExecuteEvents::submitHandler), &base, "x.OnSubmit"},
      {Exec(ExecuteEvents::updateSelectedHandler), &base, "x.OnUpdateSelected"},
  };
  for (const auto& r : roles) {
    EXPECT_TRUE(r.exec(go, *r.data)) << r.expect;
    // The object implements all the roles, so an exact match on one line proves that no other
    // handler ran as well. Take also empties the journal for the next row.
    EXPECT_EQ(j.Take(), (Lines{r.expect}));
  }
}

// The chain is root, parent, child, with click handlers on the lower two only. A search from child
// has to pass over its disabled handler and stop at parent.
TEST_F(DispatchTest, ExecuteHierarchyAndGetEventHandlerWalkUpTheParentChain) {
  auto root = e.CreateGameObject("root");
  auto parent = e.CreateGameObject("parent", root);
  auto child = e.CreateGameObject("child", parent);
  auto handler = parent->AddComponent<ClickOnly>();
  child->AddComponent<ClickOnly>()->SetEnabled(false);  // ineligible: disabled

  PointerEventData data;
  EXPECT_FALSE(ExecuteEvents::CanHandleEvent<engine::IPointerClickHandler>(child));
  EXPECT_EQ(ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(child), parent);
  // Returns the object that handled the event, not the one where the search began.
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<engine::IPointerClickHandler>(child, data,
                                                                          ExecuteEvents::pointerClickHandler),
            parent);
  EXPECT_EQ(handler->clicks, 1);
  // The same address shows that the handler got the caller's own object, not a copy, so changes
  // made by a handler would be visible to the caller.
  EXPECT_EQ(handler->last, &data);
  // Execute looks at the given object alone and does not climb, so the enabled handler on parent
  // makes no difference here.
  EXPECT_FALSE(ExecuteEvents::Execute<engine::IPointerClickHandler>(child, data, ExecuteEvents::pointerClickHandler));

  parent->SetActive(false);  // ineligible: inactive object (and so is the child)
  // Root is still active but has no click handler, so the climb ends with null.
  EXPECT_EQ(ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(child), nullptr);
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<engine::IPointerClickHandler>(child, data,
                                                                          ExecuteEvents::pointerClickHandler),
            nullptr);
  EXPECT_EQ(ExecuteEvents::GetEventHandler<engine::IDropHandler>(root), nullptr);
  // A null start is accepted and gives null.
  EXPECT_EQ(ExecuteEvents::GetEventHandler<engine::IDropHandler>(nullptr), nullptr);
  // Still one: neither the plain Execute on child nor the climb after deactivation reached the
  // handler.
  EXPECT_EQ(handler->clicks, 1);
}

TEST_F(DispatchTest, WrongEventDataIsReportedAndDoesNotReachTheHandler) {
  // Created before the event is sent so that it catches the report.
  engine_test::LogCapture logs(e);
  auto go = e.CreateGameObject("x");
  auto h = go->AddComponent<ClickOnly>();
  BaseEventData base;
  // True means that an eligible handler was found, not that it ran. The data is a plain
  // BaseEventData where the click role needs PointerEventData, so the mismatch is logged as an
  // exception instead of reaching the caller.
  EXPECT_TRUE(ExecuteEvents::Execute<engine::IPointerClickHandler>(go, base, ExecuteEvents::pointerClickHandler));
  EXPECT_EQ(h->clicks, 0);
  EXPECT_EQ(logs.Count(engine::LogType::Exception), 1);
}

// The events target button, which has no handlers, while the journal is on parent. The expected
// lines therefore cover both the delay until the next frame and the climb to the parent.
TEST_F(DispatchTest, InjectedPointerEventsArriveInTheUiPhaseOfTheNextFrame) {
  auto parent = e.CreateGameObject("parent");
  auto button = e.CreateGameObject("button", parent);
  AddAll(parent);
  // Runs a first frame and throws away its lines, so that the Update it records does not mix with
  // the expected list.
  e.Step();
  j.Take();
  auto& input = e.Events();
  input.InjectPointerEnter(button);
  input.InjectPointerDown(button);
  input.InjectPointerUp(button);
  input.InjectPointerClick(button);
  input.InjectBeginDrag(button);
  PointerEventData moved;
  moved.position = {12, 0};
  input.InjectDrag(button, moved);
  input.InjectEndDrag(button);
  input.InjectPointerExit(button);
  // Injecting only queues: nothing is delivered before Step.
  EXPECT_TRUE(j.lines.empty());
  e.Step();
  // Eight injected events give nine handler lines, in the order of injection, because
  // InjectBeginDrag delivers OnInitializePotentialDrag ahead of OnBeginDrag. Update comes last,
  // which places the UI phase before it in the frame.
  EXPECT_EQ(j.Take(), (Lines{"parent.OnPointerEnter", "parent.OnPointerDown", "parent.OnPointerUp",
                             "parent.OnPointerClick", "parent.OnInitializePotentialDrag", "parent.OnBeginDrag",
                             "parent.OnDrag 12", "parent.OnEndDrag", "parent.OnPointerExit", "parent.Update"}));
}

}  // namespace
