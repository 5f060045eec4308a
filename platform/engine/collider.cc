/*
 * Reads the trigger flag of 3D and 2D colliders from scene fields, after the base has read its
 * own; without "isTrigger" the flag keeps its value.
 */
#include "platform/engine/collider.h"

#include <nlohmann/json.hpp>

namespace engine {

void Collider::Deserialize(const nlohmann::json& fields, const SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  if (auto it = fields.find("isTrigger"); it != fields.end()) is_trigger_ = it->get<bool>();
}

void Collider2D::Deserialize(const nlohmann::json& fields, const SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  if (auto it = fields.find("isTrigger"); it != fields.end()) is_trigger_ = it->get<bool>();
}

}  // namespace engine
