/*
 * Stores a UI string and announces each SetText, even one with an equal string, in three ways: a
 * version count for readers that poll, raised flags for registered watchers, and dirty vertices on
 * the graphic.
 */
#include "platform/engine/text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

void Text::SetText(std::string text) {
  text_ = std::move(text);
  ++text_version_;
  // Watchers that are gone are dropped here, so the list stays as long as
  // the live ones.
  std::erase_if(watchers_, [](const auto& w) {
    const std::shared_ptr<ChangeFlags> flags = w.first.lock();
    if (!flags) return true;
    flags->Raise(w.second);
    return false;
  });
  SetVerticesDirty();
}

void Text::WatchChanges(const std::shared_ptr<ChangeFlags>& flags, std::size_t slot) {
  const std::weak_ptr<ChangeFlags> weak(flags);
  std::erase_if(watchers_, [&](const auto& w) {
    // Two weak pointers share an owner when neither orders before the other. The test needs no
    // lock, and expired entries leave in the same pass.
    const bool same = !w.first.owner_before(weak) && !weak.owner_before(w.first) && w.second == slot;
    return same || w.first.expired();
  });
  watchers_.emplace_back(weak, slot);
}

void Text::Deserialize(const nlohmann::json& fields, const SceneRefs& refs) {
  Graphic::Deserialize(fields, refs);
  if (auto it = fields.find("text"); it != fields.end()) SetText(it->get<std::string>());
}

}  // namespace engine
