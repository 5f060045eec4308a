#pragma once
// Gradient: colour keys and alpha keys over positions 0..1, evaluated by
// linear blending between the neighbouring keys (clamped at both ends).

#include <vector>

#include "platform/engine/math_types.h"

namespace engine {

struct GradientColorKey {
  Color color;  // alpha ignored
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

class Gradient {
 public:
  // The default state: white at 0 and at 1, opaque at 0 and at 1.
  Gradient();
  // Keys are sorted by time; an empty list reads as white / opaque.
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  [[nodiscard]] const std::vector<GradientColorKey>& GetColorKeys() const { return color_keys_; }
  [[nodiscard]] const std::vector<GradientAlphaKey>& GetAlphaKeys() const { return alpha_keys_; }
  // `time` is clamped to 0..1 (NaN reads as 0).
  [[nodiscard]] Color Evaluate(float time) const;

 private:
  std::vector<GradientColorKey> color_keys_;
  std::vector<GradientAlphaKey> alpha_keys_;
};

}  // namespace engine
