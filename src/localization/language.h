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

#include "platform/engine/change_flags.h"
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
  // GetUpdater through a per-position cache of a target list, so that a
  // periodic check of bound targets finds each updater without a lookup.
  struct CacheSlot {
    const engine::Graphic* target = nullptr;
    Updater* updater = nullptr;
  };
  // Per text position: the text seen there when its updater was found not
  // updating (null: none yet). Each such text raises its position's flag in
  // `text_changes_` whenever it is set (which every write of an updater
  // does); until then a check has nothing to do for it. Both lie in arrays
  // of their own, so the periodic check of bound texts scans contiguous
  // memory and never visits a settled text.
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
  std::vector<const engine::Text*> settled_texts_;
  std::shared_ptr<engine::ChangeFlags> text_changes_;
  std::vector<CacheSlot> image_cache_;
};

// The updaters, one per target graphic, linking it to its identifier;
// internal to the component. Their bodies are in language_updaters.cc, which
// needs only this header, as the component needs nothing of theirs.

class Language::Updater {
 public:
  virtual ~Updater() = default;
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // The target's current key; "" until it is first bound.
  [[nodiscard]] const std::string& identifier() const { return identifier_; }

  [[nodiscard]] virtual std::shared_ptr<engine::Graphic> target() const = 0;
  // True when the target took a new identifier.
  virtual bool ModifyIdentifier() = 0;
  virtual void ModifyContent() = 0;
  [[nodiscard]] virtual bool IsUpdating() const = 0;

 protected:
  Updater() = default;
  std::string identifier_;
};

class Language::TextUpdater final : public Language::Updater {
 public:
  explicit TextUpdater(std::shared_ptr<engine::Text> component);

  [[nodiscard]] std::shared_ptr<engine::Graphic> target() const override { return component; }
  bool ModifyIdentifier() override;
  void ModifyContent() override;
  [[nodiscard]] bool IsUpdating() const override;

  const std::shared_ptr<engine::Text> component;
  // What this updater last wrote into the element.
  std::optional<std::string> targetContent;
  // The object's name when the updater was made: renames start from it.
  const std::string taregtName;

 private:
  // The element's text version right after that write: while it stands,
  // the text is still targetContent and need not be compared.
  std::uint64_t written_version_ = 0;
};

class Language::ImageUpdater final : public Language::Updater {
 public:
  ImageUpdater(std::shared_ptr<engine::Image> component, ImageType fixedType);

  [[nodiscard]] std::shared_ptr<engine::Graphic> target() const override { return component; }
  bool ModifyIdentifier() override;
  void ModifyContent() override;
  [[nodiscard]] bool IsUpdating() const override;

  // Sizes the image to its sprite keeping the width (or the height).
  static void SetFixed(engine::Image& image, bool fixedWidth);

  const std::shared_ptr<engine::Image> component;
  const ImageType fixedType;
};
