#include "platform/engine/image.h"

#include "platform/engine/transform.h"

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (!engine::IsAlive(sprite_)) return;
  if (auto rt = GetRectTransform()) rt->SetSizeDelta(sprite_->GetSize());
}

}  // namespace engine
