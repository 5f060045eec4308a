#include "src/localization/ui_gradient.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/scene_manager.h"

void UIGradient::set_gradient(std::shared_ptr<engine::Gradient> gradient) {
  if (!gradient) throw std::invalid_argument("UIGradient.gradient must not be null");
  gradient_ = std::move(gradient);
}

void UIGradient::ModifyMesh(engine::VertexHelper& vh) {
  if (!IsActive()) return;
  if (vh.CurrentVertCount() == 0) return;
  // The triangle stream only feeds the range scan; the split reads the quads.
  if (gradientType == Type::Horizontal) {
    ColourAlong(vh, true);
  } else if (gradientType == Type::Vertical) {
    if (middle) {
      SplitQuads(vh);
    } else {
      ColourAlong(vh, false);
    }
  }
}

void UIGradient::ColourAlong(engine::VertexHelper& vh, bool horizontal) {
  vertexs.clear();
  vh.GetUIVertexStream(vertexs);
  // Vertices but no triangles: nothing to measure, so the mesh stays as it is.
  if (vertexs.empty()) return;
  const auto coordinate = [horizontal](const engine::UIVertex& v) { return horizontal ? v.position.x : v.position.y; };
  float min = coordinate(vertexs[0]);
  float max = min;
  for (std::size_t i = vertexs.size() - 1; i >= 1; --i) {
    const float c = coordinate(vertexs[i]);
    if (c > max) {
      max = c;
    } else if (c < min) {
      min = c;
    }
  }
  // All positions on one coordinate: every vertex takes position 0 - offset
  // instead of dividing by zero.
  const float scale = max > min ? 1 / (max - min) : 0;
  engine::UIVertex v;
  // Neighbouring vertices often share a position along the gradient.
  float lastT = 0;
  engine::Color32 lastColour = engine::ToColor32(gradient_->Evaluate(lastT));
  for (int i = 0; i < vh.CurrentVertCount(); ++i) {
    vh.PopulateUIVertex(v, i);
    float t = (horizontal ? scale * (v.position.x - min) : scale * (max - v.position.y)) - offset;
    if (t < 0) {
      t += 1;
    } else if (t > 1) {
      t -= 1;
    }
    if (t != lastT) {
      lastT = t;
      lastColour = engine::ToColor32(gradient_->Evaluate(t));
    }
    v.color = lastColour;
    vh.SetUIVertex(v, i);
  }
}

void UIGradient::SplitQuads(engine::VertexHelper& vh) {
  // The three stops are the same for every quad (used without the wrap).
  const engine::Color32 top = engine::ToColor32(gradient_->Evaluate(-offset));
  const engine::Color32 centre = engine::ToColor32(gradient_->Evaluate(0.5f - offset));
  const engine::Color32 bottom = engine::ToColor32(gradient_->Evaluate(1 - offset));
  const auto setMiddle = [&](engine::UIVertex& m, const engine::UIVertex& a, const engine::UIVertex& b,
                             const engine::UIVertex& c0) {
    m.position = (a.position + b.position) / 2;
    m.uv0 = (a.uv0 + b.uv0) / 2;
    m.normal = c0.normal;
    m.tangent = c0.tangent;
    m.uv1 = m.uv2 = m.uv3 = {};
    m.color = centre;
  };
  // Whole quads only: a trailing partial quad is dropped with its vertices.
  // Each quad becomes c0, c1, m12, c2, c3, m03, written in place.
  const int quads = vh.CurrentVertCount() / 4;
  vertexs.resize(static_cast<std::size_t>(quads) * 6);
  indices_.resize(static_cast<std::size_t>(quads) * 12);
  for (int q = 0; q < quads; ++q) {
    engine::UIVertex* out = vertexs.data() + static_cast<std::size_t>(q) * 6;
    vh.PopulateUIVertex(out[0], q * 4);
    vh.PopulateUIVertex(out[1], q * 4 + 1);
    vh.PopulateUIVertex(out[3], q * 4 + 2);
    vh.PopulateUIVertex(out[4], q * 4 + 3);
    setMiddle(out[2], out[1], out[3], out[0]);
    setMiddle(out[5], out[0], out[4], out[0]);
    out[0].color = out[1].color = top;
    out[3].color = out[4].color = bottom;
    int* index = indices_.data() + static_cast<std::size_t>(q) * 12;
    const int k = q * 6;
    for (const int d : {0, 1, 2, 0, 2, 5, 2, 3, 4, 2, 4, 5}) *index++ = k + d;
  }
  // The builder takes both lists and hands back its former ones, so the
  // split costs no copy and the scratch lists keep their storage.
  vh.SwapMesh(vertexs, indices_);
}

namespace {

engine::Color ReadColor(const nlohmann::json& value) {
  if (!value.is_array() || value.size() < 3 || value.size() > 4) {
    throw engine::SceneError("a gradient colour must be [r, g, b] or [r, g, b, a]");
  }
  engine::Color c;
  c.r = value[0].get<float>();
  c.g = value[1].get<float>();
  c.b = value[2].get<float>();
  if (value.size() == 4) c.a = value[3].get<float>();
  return c;
}

}  // namespace

void UIGradient::Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) {
  BaseMeshEffect::Deserialize(fields, refs);
  if (auto it = fields.find("gradientType"); it != fields.end()) {
    if (it->is_number_integer()) {
      gradientType = static_cast<Type>(it->get<std::int32_t>());
    } else if (*it == "Vertical") {
      gradientType = Type::Vertical;
    } else if (*it == "Horizontal") {
      gradientType = Type::Horizontal;
    } else {
      throw engine::SceneError("\"gradientType\" must be 0, 1, \"Vertical\" or \"Horizontal\"");
    }
  }
  if (auto it = fields.find("middle"); it != fields.end()) middle = it->get<bool>();
  if (auto it = fields.find("offset"); it != fields.end()) offset = it->get<float>();
  if (auto it = fields.find("gradient"); it != fields.end()) {
    std::vector<engine::GradientColorKey> colors;
    std::vector<engine::GradientAlphaKey> alphas;
    for (const auto& key : it->value("colorKeys", nlohmann::json::array())) {
      colors.push_back({ReadColor(key.at("color")), key.at("time").get<float>()});
    }
    for (const auto& key : it->value("alphaKeys", nlohmann::json::array())) {
      alphas.push_back({key.at("alpha").get<float>(), key.at("time").get<float>()});
    }
    auto made = std::make_shared<engine::Gradient>();
    made->SetKeys(std::move(colors), std::move(alphas));
    gradient_ = std::move(made);
  }
}
