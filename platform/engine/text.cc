#include "platform/engine/text.h"

#include <nlohmann/json.hpp>

namespace engine {

void Text::SetText(std::string text) {
  text_ = std::move(text);
  ++text_version_;
  SetVerticesDirty();
}

void Text::Deserialize(const nlohmann::json& fields, const SceneRefs& refs) {
  Graphic::Deserialize(fields, refs);
  if (auto it = fields.find("text"); it != fields.end()) SetText(it->get<std::string>());
}

}  // namespace engine
