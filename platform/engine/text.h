#pragma once
// Text: a UI element showing a text string.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/change_flags.h"
#include "platform/engine/graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  [[nodiscard]] const std::string& GetText() const { return text_; }
  // Raises the slot of every watcher that is still alive.
  void SetText(std::string text);
  // Counts SetText calls: a reader that remembers it can tell that the text
  // has not been set since, without comparing it.
  [[nodiscard]] std::uint64_t GetTextVersion() const { return text_version_; }
  // From now on every SetText raises `slot` of `flags`, for as long as the
  // flags live. Watching with the same flags and slot twice watches once.
  void WatchChanges(const std::shared_ptr<ChangeFlags>& flags, std::size_t slot);
  // Fields: "text".
  void Deserialize(const nlohmann::json& fields, const SceneRefs& refs) override;

 private:
  std::uint64_t text_version_ = 0;  // beside the text: readers of one read the other
  std::string text_;
  std::vector<std::pair<std::weak_ptr<ChangeFlags>, std::size_t>> watchers_;
};

}  // namespace engine
