#pragma once
// Image: a UI element showing a sprite.

#include <memory>

#include "platform/engine/graphic.h"
#include "platform/engine/sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  [[nodiscard]] std::shared_ptr<Sprite> GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Sets the rectangle's size to the live sprite's native size; nothing
  // without a live sprite.
  void SetNativeSize();

 private:
  std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine
