#include "platform/engine/gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

Gradient::Gradient()
    : color_keys_{{Color{1, 1, 1, 1}, 0.0f}, {Color{1, 1, 1, 1}, 1.0f}}, alpha_keys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  color_keys_ = std::move(colorKeys);
  alpha_keys_ = std::move(alphaKeys);
}

namespace {
// Index i and blend factor f such that the value is keys[i] * (1 - f) + keys[i + 1] * f.
template <class Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float t) {
  if (t <= keys.front().time) return {0, 0.0f};
  if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  const float span = keys[i + 1].time - keys[i].time;
  return {i, span > 0 ? (t - keys[i].time) / span : 0.0f};
}

float Lerp(float a, float b, float f) { return a + (b - a) * f; }
}  // namespace

Color Gradient::Evaluate(float time) const {
  const float t = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, 1.0f);
  Color out{1, 1, 1, 1};
  if (!color_keys_.empty()) {
    const auto [i, f] = Locate(color_keys_, t);
    const Color& a = color_keys_[i].color;
    const Color& b = color_keys_[std::min(i + 1, color_keys_.size() - 1)].color;
    out.r = Lerp(a.r, b.r, f);
    out.g = Lerp(a.g, b.g, f);
    out.b = Lerp(a.b, b.b, f);
  }
  if (!alpha_keys_.empty()) {
    const auto [i, f] = Locate(alpha_keys_, t);
    out.a = Lerp(alpha_keys_[i].alpha, alpha_keys_[std::min(i + 1, alpha_keys_.size() - 1)].alpha, f);
  }
  return out;
}

}  // namespace engine
