#pragma once
// Text: a UI element showing a text string.

#include <string>

#include "platform/engine/graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  [[nodiscard]] const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // Fields: "text".
  void Deserialize(const nlohmann::json& fields, const SceneRefs& refs) override;

 private:
  std::string text_;
};

}  // namespace engine
