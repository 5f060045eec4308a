// Fuzzes scene files: any text is either refused when registered or loads
// (or fails to load, reported) without harm, and frames run on after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/text.h"
#include "tests/fuzz_check.h"

using fuzz::Check;

namespace {

// A host-style component with every kind of editor field.
class Panel : public engine::Component {
 public:
  std::shared_ptr<engine::GameObject> m_Target;
  std::shared_ptr<engine::CanvasGroup> m_Group;
  std::shared_ptr<engine::Text> m_Label;
  int m_Count = 0;
  bool m_Flag = false;
  void Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) override {
    Component::Deserialize(fields, refs);
    if (fields.contains("m_Target")) m_Target = refs.Get<engine::GameObject>(fields["m_Target"]);
    if (fields.contains("m_Group")) m_Group = refs.Get<engine::CanvasGroup>(fields["m_Group"]);
    if (fields.contains("m_Label")) m_Label = refs.Get<engine::Text>(fields["m_Label"]);
    m_Count = fields.value("m_Count", 0);
    if (fields.contains("m_Flag")) m_Flag = fields["m_Flag"].get<bool>();
  }
};

engine::Engine& TheEngine() {
  static engine::Engine e;  // lives for the whole run, as a client's engine does
  static const bool ready = [] {
    e.Log().SetStderrLevel(engine::LogType::Exception);
    e.Types().Register<Panel>("Panel");
    e.Scenes().RegisterSceneJson("Empty", nlohmann::json::object());
    return true;
  }();
  Check(ready);
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine& e = TheEngine();
  const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  try {
    e.Scenes().RegisterSceneJson("Fuzz", doc);
  } catch (const engine::SceneError&) {
    return 0;
  }
  e.Scenes().LoadScene("Fuzz");
  e.Step(2);
  Check(!e.Scenes().HasPendingLoad());
  e.Scenes().LoadScene("Empty");  // and every object of the fuzzed scene goes
  e.Step();
  Check(e.Scenes().GetActiveScene().name == "Empty" && e.AllGameObjects().empty());
  return 0;
}
