#pragma once
// Text: a UI element showing a text string.

#include <cstdint>
#include <string>

#include "platform/engine/graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  [[nodiscard]] const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // Counts SetText calls: a reader that remembers it can tell that the text
  // has not been set since, without comparing it.
  [[nodiscard]] std::uint64_t GetTextVersion() const { return text_version_; }
  // Where that count lives, fixed for the text's life: a reader scanning
  // many texts can ask for it ahead (a prefetch) without knowing the layout.
  [[nodiscard]] const std::uint64_t* TextVersionLocation() const noexcept { return &text_version_; }
  // Fields: "text".
  void Deserialize(const nlohmann::json& fields, const SceneRefs& refs) override;

 private:
  std::uint64_t text_version_ = 0;  // beside the text: readers of one read the other
  std::string text_;
};

}  // namespace engine
