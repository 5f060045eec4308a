#include "src/localization/language.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"

std::vector<engine::WeakRef<Language>> Language::INSTANCES;
std::optional<std::unordered_map<std::string, std::string>> Language::stringDict;
std::optional<std::unordered_map<std::string, std::shared_ptr<engine::Sprite>>> Language::spriteDict;

namespace {

std::invalid_argument NullKey() { return std::invalid_argument("Value cannot be null. (Parameter 'key')"); }

}  // namespace

Language::Language() : text_changes_(std::make_shared<engine::ChangeFlags>()) {}
Language::~Language() = default;

void Language::Awake() {
  INSTANCES.emplace_back(SharedAs<Language>());
  std::vector<std::shared_ptr<engine::Text>> texts;
  for (const auto& t : targetTxts) {
    if (engine::IsAlive(t)) texts.push_back(t);
  }
  targetTxts = std::move(texts);
  std::vector<std::shared_ptr<ImageData>> images;
  for (const auto& entry : targetImgs) {
    if (entry && engine::IsAlive(entry->target)) images.push_back(entry);
  }
  targetImgs = std::move(images);
  CheckUpdater();
}

void Language::Update() {
  tick -= static_cast<float>(engine::Engine::Get().Time().deltaTime);
  if (tick <= 0) {
    tick = refreshTime;
    CheckUpdater();
  }
}

void Language::OnDestroy() {
  const engine::WeakRef<Language> self(SharedAs<Language>());
  std::erase_if(INSTANCES, [&](const engine::WeakRef<Language>& i) { return i.Refers(self); });
}

void Language::CheckUpdater() {
  for (std::size_t i = 0; i < targetTxts.size(); ++i) {
    i = SkipSettledTexts(i);
    if (i >= targetTxts.size()) break;
    const auto& element = targetTxts[i];
    if (!engine::IsAlive(element)) continue;
    Updater& u = CachedUpdater(i, element, ImageType::NONE, text_cache_);
    if (u.IsUpdating()) {
      u.ModifyIdentifier();
      u.ModifyContent();
    }
    if (settled_texts_.size() <= i) {
      settled_texts_.resize(i + 1, nullptr);
      text_changes_->Resize(i + 1);
    }
    if (u.IsUpdating()) {
      settled_texts_[i] = nullptr;
      continue;
    }
    // A text watched here once keeps raising this position while it is set,
    // even after it moved elsewhere in the list: that costs one extra look.
    if (settled_texts_[i] != element.get()) element->WatchChanges(text_changes_, i);
    text_changes_->Lower(i);
    settled_texts_[i] = element.get();
  }
  for (std::size_t i = 0; i < targetImgs.size(); ++i) {
    const auto& entry = targetImgs[i];
    if (!entry || !engine::IsAlive(entry->target)) continue;
    Updater& u = CachedUpdater(i, entry->target, entry->type, image_cache_);
    if (u.IsUpdating()) {
      u.ModifyIdentifier();
      u.ModifyContent();
    }
  }
}

std::size_t Language::SkipSettledTexts(std::size_t from) const {
  // A text bound and not set since it was last seen so needs nothing, live
  // or not, so this scan reads only the list, the settled texts and their
  // flags, never a text itself.
  const std::size_t n = std::min(targetTxts.size(), settled_texts_.size());
  const std::shared_ptr<engine::Text>* texts = targetTxts.data();
  const engine::Text* const* settled = settled_texts_.data();
  const std::uint8_t* changed = text_changes_->data();
  std::size_t i = from;
  while (i < n) {
    const engine::Text* t = texts[i].get();
    if (!t || settled[i] != t || changed[i] != 0) break;
    ++i;
  }
  return i;
}

Language::Updater& Language::CachedUpdater(std::size_t index, const std::shared_ptr<engine::Graphic>& target,
                                           ImageType fixedType, std::vector<CacheSlot>& cache) {
  if (index < cache.size() && cache[index].target == target.get()) return *cache[index].updater;
  Updater& u = GetUpdater(target, fixedType);
  if (cache.size() <= index) cache.resize(index + 1);
  cache[index] = {target.get(), &u};
  return u;
}

Language::Updater& Language::GetUpdater(const std::shared_ptr<engine::Graphic>& target, ImageType fixedType) {
  if (!updaters) updaters.emplace();
  if (auto it = updater_index_.find(target.get()); it != updater_index_.end()) return *it->second;
  std::unique_ptr<Updater> made;
  if (auto text = std::dynamic_pointer_cast<engine::Text>(target)) {
    made = std::make_unique<TextUpdater>(std::move(text));
  } else if (auto image = std::dynamic_pointer_cast<engine::Image>(target)) {
    made = std::make_unique<ImageUpdater>(std::move(image), fixedType);
  } else {
    throw std::runtime_error("Type not supported: " + (target ? target->TypeName() : std::string("null")));
  }
  Updater& u = *made;
  updaters->push_back(std::move(made));
  // The updater holds its target, so the address stays this graphic's.
  updater_index_.emplace(target.get(), &u);
  return u;
}

void Language::Refresh(Updater& updater) {
  updater.ModifyIdentifier();
  updater.ModifyContent();
}

void Language::ForceUpdate(const std::vector<std::string>& keys) {
  const std::unordered_set<std::string> wanted(keys.begin(), keys.end());
  const std::vector<engine::WeakRef<Language>> snapshot = INSTANCES;
  for (const auto& ref : snapshot) {
    const std::shared_ptr<Language> instance = ref.Lock();
    if (!instance) {
      std::erase_if(INSTANCES, [&](const engine::WeakRef<Language>& i) { return i.Refers(ref); });
      continue;
    }
    if (!instance->updaters) {
      instance->CheckUpdater();
      continue;
    }
    auto& list = *instance->updaters;
    for (std::size_t i = 0; i < list.size(); ++i) {
      Updater& u = *list[i];
      if (!wanted.empty() && !wanted.count(u.identifier())) continue;
      // A destroyed target keeps its updater but is never written again.
      if (!engine::IsAlive(u.target())) continue;
      Refresh(u);
    }
  }
}

void Language::Clear() {
  if (stringDict) stringDict->clear();
  if (spriteDict) spriteDict->clear();
}

void Language::Add(const std::optional<std::string>& identifier, const std::string& content) {
  if (!stringDict) stringDict.emplace();
  if (!identifier) throw NullKey();
  (*stringDict)[*identifier] = content;
  ForceUpdate({*identifier});
}

void Language::Add(const std::optional<std::string>& identifier, const std::shared_ptr<engine::Sprite>& content) {
  if (!spriteDict) spriteDict.emplace();
  if (!identifier) throw NullKey();
  (*spriteDict)[*identifier] = content;
  ForceUpdate({*identifier});
}

void Language::Add(const TextTable& table) {
  if (!stringDict) stringDict.emplace();
  std::vector<std::string> keys;
  keys.reserve(table.pairs.size());
  for (const auto& [key, value] : table.pairs) {
    (*stringDict)[key] = value;
    keys.push_back(key);
  }
  ForceUpdate(keys);
}

void Language::Add(const SpriteTable& table) {
  if (!spriteDict) spriteDict.emplace();
  std::vector<std::string> keys;
  keys.reserve(table.pairs.size());
  for (const auto& [key, value] : table.pairs) {
    (*spriteDict)[key] = value;
    keys.push_back(key);
  }
  ForceUpdate(keys);
}

std::optional<std::string> Language::GetString(const std::optional<std::string>& identifier) {
  if (!stringDict) return identifier;
  if (!identifier) throw NullKey();
  auto it = stringDict->find(*identifier);
  return it == stringDict->end() ? identifier : std::optional<std::string>(it->second);
}

std::shared_ptr<engine::Sprite> Language::GetSprite(const std::optional<std::string>& identifier) {
  if (!spriteDict) return nullptr;
  if (!identifier) throw NullKey();
  auto it = spriteDict->find(*identifier);
  return it == spriteDict->end() ? nullptr : it->second;
}

namespace {

Language::ImageType ReadImageType(const nlohmann::json& value) {
  using T = Language::ImageType;
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n >= 0 && n <= 3) return static_cast<T>(n);
  } else if (value.is_string()) {
    const auto name = value.get<std::string>();
    if (name == "NONE") return T::NONE;
    if (name == "FIXED_WIDTH") return T::FIXED_WIDTH;
    if (name == "FIXED_HEIGHT") return T::FIXED_HEIGHT;
    if (name == "NATIVE_SIZE") return T::NATIVE_SIZE;
  }
  throw engine::SceneError("an image entry's \"type\" must be 0..3 or NONE, FIXED_WIDTH, FIXED_HEIGHT, NATIVE_SIZE");
}

}  // namespace

void Language::Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  if (auto it = fields.find("refreshTime"); it != fields.end()) {
    if (!it->is_number()) throw engine::SceneError("\"refreshTime\" must be a number of seconds");
    refreshTime = it->get<float>();
  }
  if (auto it = fields.find("targetTxts"); it != fields.end()) {
    if (!it->is_array()) throw engine::SceneError("\"targetTxts\" must be an array of text references");
    std::vector<std::shared_ptr<engine::Text>> texts;
    for (const auto& ref : *it) texts.push_back(refs.Get<engine::Text>(ref));
    targetTxts = std::move(texts);
  }
  if (auto it = fields.find("targetImgs"); it != fields.end()) {
    if (!it->is_array()) throw engine::SceneError("\"targetImgs\" must be an array of image entries");
    std::vector<std::shared_ptr<ImageData>> images;
    for (const auto& entry : *it) {
      if (entry.is_null()) {
        images.push_back(nullptr);
        continue;
      }
      if (!entry.is_object()) throw engine::SceneError("an image entry must be {\"type\": ..., \"target\": reference}");
      auto data = std::make_shared<ImageData>();
      if (auto t = entry.find("type"); t != entry.end()) data->type = ReadImageType(*t);
      if (auto t = entry.find("target"); t != entry.end()) data->target = refs.Get<engine::Image>(*t);
      images.push_back(std::move(data));
    }
    targetImgs = std::move(images);
  }
}
