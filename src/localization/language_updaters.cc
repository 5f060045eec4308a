#include "src/localization/language.h"

#include <cmath>

#include "platform/engine/transform.h"

Language::TextUpdater::TextUpdater(std::shared_ptr<engine::Text> element)
    : component(std::move(element)), taregtName(component->GetName()) {}

bool Language::TextUpdater::IsUpdating() const {
  if (identifier_.empty() || !targetContent) return true;
  if (component->GetTextVersion() == written_version_) return false;
  return *targetContent != component->GetText();
}

bool Language::TextUpdater::ModifyIdentifier() {
  const std::string& text = component->GetText();
  if (!IsIdentifier(text)) return false;
  identifier_ = text;
  component->SetName(taregtName + "-" + identifier_);
  return true;
}

void Language::TextUpdater::ModifyContent() {
  std::string value = GetString(identifier_).value_or(std::string());
  component->SetText(value);
  written_version_ = component->GetTextVersion();
  targetContent = std::move(value);
}

Language::ImageUpdater::ImageUpdater(std::shared_ptr<engine::Image> element, ImageType type)
    : component(std::move(element)), fixedType(type) {}

bool Language::ImageUpdater::IsUpdating() const {
  return identifier_.empty() || identifier_ != component->GetName();
}

bool Language::ImageUpdater::ModifyIdentifier() {
  std::string name = component->GetName();
  if (IsIdentifier(name)) identifier_ = std::move(name);
  return false;
}

void Language::ImageUpdater::ModifyContent() {
  component->SetSprite(GetSprite(identifier_));
  switch (fixedType) {
    case ImageType::FIXED_WIDTH:
      SetFixed(*component, true);
      break;
    case ImageType::FIXED_HEIGHT:
      SetFixed(*component, false);
      break;
    case ImageType::NATIVE_SIZE:
      component->SetNativeSize();
      break;
    default:
      break;
  }
}

void Language::ImageUpdater::SetFixed(engine::Image& image, bool fixedWidth) {
  if (!engine::IsAlive(image.GetSprite())) return;
  const auto rect = image.GetRectTransform();
  if (!rect) return;
  const engine::Vector2 anchorMin = rect->GetAnchorMin();
  const engine::Vector2 anchorMax = rect->GetAnchorMax();
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetAnchorMin({0.5f, 0.5f});
  const engine::Vector2 before = rect->GetSizeDelta();
  const float keep = fixedWidth ? before.x : before.y;
  image.SetNativeSize();
  const engine::Vector2 native = rect->GetSizeDelta();
  const float side = fixedWidth ? native.x : native.y;
  // A sprite without extent along the kept side cannot be scaled to it: the
  // size stays as it was rather than becoming a non-number.
  if (side == 0 || !std::isfinite(side)) {
    rect->SetSizeDelta(before);
  } else {
    rect->SetSizeDelta({native.x / side * keep, native.y / side * keep});
  }
  rect->SetAnchorMin(anchorMin);
  rect->SetAnchorMax(anchorMax);
}
