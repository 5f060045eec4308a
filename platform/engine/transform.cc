/*
 * Answers hierarchy calls through the owning GameObject, so a transform keeps no parent or child
 * links of its own that could disagree with it. The rect part holds anchors and a size, loaded
 * from scene JSON.
 */
#include "platform/engine/transform.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/graphic.h"

namespace engine {

std::shared_ptr<Transform> Transform::GetParent() const {
  auto go = GetGameObject();
  auto parent = go ? go->GetParent() : nullptr;
  return parent ? parent->GetTransform() : nullptr;
}

void Transform::SetParent(const std::shared_ptr<Transform>& parent) {
  // Without a game object this does nothing; a null parent is passed on as null.
  if (auto go = GetGameObject()) go->SetParent(parent ? parent->GetGameObject() : nullptr);
}

int Transform::GetChildCount() const {
  auto go = GetGameObject();
  return go ? static_cast<int>(go->GetChildren().size()) : 0;
}

std::shared_ptr<Transform> Transform::GetChild(int index) const {
  auto go = GetGameObject();
  // Without a game object the list is empty, so every index throws below. With three children, 0
  // to 2 are valid.
  const auto children = go ? go->GetChildren() : std::vector<std::shared_ptr<GameObject>>{};
  if (index < 0 || index >= static_cast<int>(children.size())) throw std::out_of_range("Transform child index out of range");
  return children[static_cast<std::size_t>(index)]->GetTransform();
}

namespace {
Vector2 ReadVector2(const nlohmann::json& v) {
  if (!v.is_array() || v.size() != 2) throw std::invalid_argument("expected [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}
}  // namespace

void RectTransform::SetSizeDelta(Vector2 v) {
  size_delta_ = v;
  if (auto g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void RectTransform::Deserialize(const nlohmann::json& fields, const SceneRefs& refs) {
  Transform::Deserialize(fields, refs);
  if (auto it = fields.find("anchorMin"); it != fields.end()) anchor_min_ = ReadVector2(*it);
  if (auto it = fields.find("anchorMax"); it != fields.end()) anchor_max_ = ReadVector2(*it);
  // Uses the setter rather than the field, so a Graphic on the same object is marked dirty. An
  // absent key keeps the current value.
  if (auto it = fields.find("sizeDelta"); it != fields.end()) SetSizeDelta(ReadVector2(*it));
}

}  // namespace engine
