#pragma once
// Language: keeps the UI texts and images it lists in step with two
// class-wide localization tables keyed by identifiers ("#...#"). A text
// element whose text is an identifier shows the table's text for it; an image
// element whose object is named with an identifier shows the table's sprite,
// sized by its entry's rule. Each instance re-checks its targets when it
// wakes and then every `refreshTime` seconds; filling the tables refreshes
// the affected targets of every instance at once. Main thread only: the
// tables and INSTANCES are shared by all instances without locks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"

class Language : public engine::Component {
 public:
  enum class ImageType : std::int32_t { NONE = 0, FIXED_WIDTH = 1, FIXED_HEIGHT = 2, NATIVE_SIZE = 3 };

  // One listed image and how it is sized after its sprite changes.
  class ImageData {
   public:
    ImageType type = ImageType::NONE;
    std::shared_ptr<engine::Image> target;
  };

  class Updater;
  class TextUpdater;
  class ImageUpdater;

  // Maps that scripts pass to Add, in their enumeration order.
  struct TextTable {
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  struct SpriteTable {
    std::vector<std::pair<std::string, std::shared_ptr<engine::Sprite>>> pairs;
  };

  Language();
  ~Language() override;

  // Editor-set.
  float refreshTime = 0.5f;
  std::vector<std::shared_ptr<engine::Text>> targetTxts;
  std::vector<std::shared_ptr<ImageData>> targetImgs;

  // Every instance that woke and was not destroyed since, in wake order.
  static std::vector<engine::WeakRef<Language>> INSTANCES;

  // At least 3 UTF-16 units, beginning and ending with "#". On UTF-8 text
  // this is the same as 3 bytes: whatever lies between the two "#" is at
  // least one unit in either form.
  [[nodiscard]] static bool IsIdentifier(std::string_view text) {
    return text.size() >= 3 && text.front() == '#' && text.back() == '#';
  }

  // One check of this instance's listed targets.
  void CheckUpdater();

  // Rewrites, in every instance, the targets bound to one of `keys`, or
  // every target when `keys` is empty.
  static void ForceUpdate(const std::vector<std::string>& keys);
  // Empties both tables where they exist; nothing is refreshed.
  static void Clear();
  // Puts the entry, then refreshes its targets. A null identifier fails
  // (after the table is made).
  static void Add(const std::optional<std::string>& identifier, const std::string& content);
  static void Add(const std::optional<std::string>& identifier, const std::shared_ptr<engine::Sprite>& content);
  // Puts every pair, then refreshes the targets of the map's keys (all
  // targets for an empty map).
  static void Add(const TextTable& table);
  static void Add(const SpriteTable& table);
  // The table's text; the identifier itself without a table or an entry.
  [[nodiscard]] static std::optional<std::string> GetString(const std::optional<std::string>& identifier);
  // The table's sprite; null without a table or an entry.
  [[nodiscard]] static std::shared_ptr<engine::Sprite> GetSprite(const std::optional<std::string>& identifier);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  // Fields: "refreshTime", "targetTxts" (text references), "targetImgs"
  // ([{"type": number or name, "target": image reference}]).
  void Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) override;

 private:
  // The target's updater, made on first use; an image's sizing rule is the
  // one it was first made with. Throws "Type not supported: <type>" for a
  // graphic that is neither a text nor an image.
  Updater& GetUpdater(const std::shared_ptr<engine::Graphic>& target, ImageType fixedType);
  // GetUpdater through a per-position cache of the text list, so that a
  // periodic check of bound targets finds each updater without a lookup.
  struct CacheSlot {
    static constexpr std::uint64_t kUnsettled = ~std::uint64_t{0};
    const engine::Graphic* target = nullptr;
    Updater* updater = nullptr;
    // A text's version at which its updater was found not updating: until
    // the text is set again (which every write of an updater does), a check
    // has nothing to do for it.
    std::uint64_t settled = kUnsettled;
  };
  // The first text position from `from` on that needs a look.
  [[nodiscard]] std::size_t SkipSettledTexts(std::size_t from) const;
  Updater& CachedUpdater(std::size_t index, const std::shared_ptr<engine::Graphic>& target, ImageType fixedType,
                         std::vector<CacheSlot>& cache);
  static void Refresh(Updater& updater);

  static std::optional<std::unordered_map<std::string, std::string>> stringDict;
  static std::optional<std::unordered_map<std::string, std::shared_ptr<engine::Sprite>>> spriteDict;

  float tick = 0;
  // Creation order; never shrinks. `updater_index_` finds them by target.
  std::optional<std::vector<std::unique_ptr<Updater>>> updaters;
  std::unordered_map<const engine::Graphic*, Updater*> updater_index_;
  std::vector<CacheSlot> text_cache_;
  std::vector<CacheSlot> image_cache_;
};
