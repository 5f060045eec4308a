#pragma once
// Sprite: an image asset with a native size in pixels.

#include <memory>
#include <string>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"

namespace engine {

class Sprite final : public Object {
 public:
  Sprite(std::string name, Vector2 size) : Object(std::move(name)), size_(size) {}
  static std::shared_ptr<Sprite> Create(std::string name, float width, float height) {
    return std::make_shared<Sprite>(std::move(name), Vector2{width, height});
  }
  [[nodiscard]] Vector2 GetSize() const { return size_; }

 private:
  Vector2 size_;
};

}  // namespace engine
