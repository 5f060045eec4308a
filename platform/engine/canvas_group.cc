/*
 * Keeps a group's alpha within 0..1, whether it is set by code or read from a scene.
 */
#include "platform/engine/canvas_group.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

// NaN is handled first because clamp would return it unchanged; 1.5 becomes 1.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::Deserialize(const nlohmann::json& fields, const SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  if (auto it = fields.find("alpha"); it != fields.end()) SetAlpha(it->get<float>());
}

}  // namespace engine
