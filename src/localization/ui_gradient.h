#pragma once
// UIGradient: a mesh effect that colours the vertices of the UI graphic on
// its object along a colour gradient: left to right (Horizontal), top to
// bottom (Vertical), or, in Vertical mode with `middle`, with every quad
// split at its middle into two and coloured with three stops. Settings take
// effect at the graphic's next mesh rebuild. Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/gradient.h"
#include "platform/engine/mesh_effect.h"
#include "platform/engine/vertex_helper.h"

class UIGradient : public engine::BaseMeshEffect {
 public:
  enum class Type : std::int32_t { Vertical = 0, Horizontal = 1 };

  Type gradientType = Type::Horizontal;
  bool middle = false;
  float offset = 0;  // subtracted from every gradient position; -1..1 in the editor

  [[nodiscard]] const std::shared_ptr<engine::Gradient>& gradient() const { return gradient_; }
  // Throws std::invalid_argument for null.
  void set_gradient(std::shared_ptr<engine::Gradient> gradient);

  void ModifyMesh(engine::VertexHelper& vh) override;

  // Fields: "gradientType" (0, 1, "Vertical", "Horizontal"), "middle",
  // "offset", "gradient": {"colorKeys": [{"color": [r, g, b], "time": t}],
  // "alphaKeys": [{"alpha": a, "time": t}]}.
  void Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) override;

 private:
  // Colours every vertex by one coordinate: x (left 0, right 1) or y (top 0, bottom 1).
  void ColourAlong(engine::VertexHelper& vh, bool horizontal);
  void SplitQuads(engine::VertexHelper& vh);

  std::shared_ptr<engine::Gradient> gradient_ = std::make_shared<engine::Gradient>();
  // Scratch, refilled at every rebuild.
  std::vector<engine::UIVertex> vertexs;
  std::vector<int> indices_;
};
