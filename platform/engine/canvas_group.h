#pragma once
// CanvasGroup: the group alpha of a UI subtree.

#include "platform/engine/component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  [[nodiscard]] float GetAlpha() const { return alpha_; }
  // Clamped to 0..1.
  void SetAlpha(float alpha);
  // Fields: "alpha".
  void Deserialize(const nlohmann::json& fields, const SceneRefs& refs) override;

 private:
  float alpha_ = 1;
};

}  // namespace engine
