#pragma once
// Transform: every GameObject's first component; the parent chain is the
// object's (GetParent/SetParent here forward to it). RectTransform is the UI
// form: min/max anchors (normalized) and a size relative to the anchors.
// Adding a RectTransform to an object replaces its plain Transform.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;
  [[nodiscard]] bool OnePerObject() const override { return true; }
  // A transform is always enabled.
  void SetEnabled(bool) override {}

  [[nodiscard]] std::shared_ptr<Transform> GetParent() const;
  void SetParent(const std::shared_ptr<Transform>& parent);
  [[nodiscard]] int GetChildCount() const;
  // Throws std::out_of_range.
  [[nodiscard]] std::shared_ptr<Transform> GetChild(int index) const;
};

class RectTransform final : public Transform {
 public:
  RectTransform() = default;

  [[nodiscard]] Vector2 GetAnchorMin() const { return anchor_min_; }
  [[nodiscard]] Vector2 GetAnchorMax() const { return anchor_max_; }
  [[nodiscard]] Vector2 GetSizeDelta() const { return size_delta_; }
  void SetAnchorMin(Vector2 v) { anchor_min_ = v; }
  void SetAnchorMax(Vector2 v) { anchor_max_ = v; }
  void SetSizeDelta(Vector2 v);

  // Fields: "anchorMin", "anchorMax", "sizeDelta" as [x, y].
  void Deserialize(const nlohmann::json& fields, const SceneRefs& refs) override;

 private:
  Vector2 anchor_min_{0.5f, 0.5f};
  Vector2 anchor_max_{0.5f, 0.5f};
  Vector2 size_delta_{100, 100};
};

}  // namespace engine
