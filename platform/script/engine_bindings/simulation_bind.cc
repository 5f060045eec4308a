// Engine.Simulation: the headless engine's input and physics test
// interfaces for scripts (pointer events, contacts, application focus,
// pause and quit, GUI passes per frame), raised as a device would.
#include <memory>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::PointerEventData;
using engine::PointerEventKind;

struct Simulation {};

template <PointerEventKind kKind>
auto Pointer() {
  return [](const std::shared_ptr<GameObject>& target, const std::shared_ptr<PointerEventData>& data) {
    Engine::Get().Events().Inject(kKind, target, data);
  };
}

const script::Registration kSimulation([] {
  using engine::Collider;
  using engine::Collider2D;
  engine_bindings::MainThreadClass<Simulation>("Engine.Simulation")
      .StaticMethod("PointerEnter", Pointer<PointerEventKind::Enter>())
      .StaticMethod("PointerExit", Pointer<PointerEventKind::Exit>())
      .StaticMethod("PointerDown", Pointer<PointerEventKind::Down>())
      .StaticMethod("PointerUp", Pointer<PointerEventKind::Up>())
      .StaticMethod("PointerClick", Pointer<PointerEventKind::Click>())
      .StaticMethod("BeginDrag", Pointer<PointerEventKind::BeginDrag>())
      .StaticMethod("Drag", Pointer<PointerEventKind::Drag>())
      .StaticMethod("EndDrag", Pointer<PointerEventKind::EndDrag>())
      .StaticMethod(
          "BeginContact",
          [](const std::shared_ptr<Collider>& a, const std::shared_ptr<Collider>& b) {
            Engine::Get().Physics().BeginContact(a, b);
          },
          [](const std::shared_ptr<Collider2D>& a, const std::shared_ptr<Collider2D>& b) {
            Engine::Get().Physics().BeginContact(a, b);
          })
      .StaticMethod(
          "EndContact",
          [](const std::shared_ptr<Collider>& a, const std::shared_ptr<Collider>& b) {
            Engine::Get().Physics().EndContact(a, b);
          },
          [](const std::shared_ptr<Collider2D>& a, const std::shared_ptr<Collider2D>& b) {
            Engine::Get().Physics().EndContact(a, b);
          })
      .StaticMethod("ApplicationFocus", [](bool hasFocus) { Engine::Get().SetApplicationFocus(hasFocus); })
      .StaticMethod("ApplicationPause", [](bool paused) { Engine::Get().SetApplicationPause(paused); })
      .StaticMethod("ApplicationQuit", [] { Engine::Get().ApplicationQuit(); })
      .StaticProperty(
          "guiPassesPerFrame", [] { return Engine::Get().GuiPassesPerFrame(); },
          [](std::int32_t passes) { Engine::Get().SetGuiPassesPerFrame(passes); });
});

}  // namespace
