// Script bindings of Language, its image entries and sizing rules. Add takes
// maps as plain objects, Maps or Hashtables of identifier -> text (or sprite).
#include <v8.h>

#include "platform/engine/sprite.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/localization/language.h"

namespace script {

namespace localization_detail {

// Reads a map of text keys to V values; false (and nothing read) when `v`
// is no such map. `out` may be null to test only.
template <class V>
bool ReadPairs(EnvState& st, v8::Local<v8::Value> v, std::vector<std::pair<std::string, V>>* out) {
  using Pairs = std::vector<std::pair<std::string, V>>;
  Pairs read;
  if (v->IsNullOrUndefined() || !v->IsObject() || v->IsArray() || v->IsFunction()) return false;
  v8::Local<v8::Context> ctx = st.context();
  if (st.HolderOf(v)) {
    if (!Converter<std::shared_ptr<Hashtable>>::Is(st, v)) return false;
    const auto table = Converter<std::shared_ptr<Hashtable>>::From(st, v);
    for (const auto& [key, value] : table->entries()) {
      if (key.kind() != Any::Kind::String) return false;
      if constexpr (std::is_same_v<V, std::string>) {
        if (value.kind() != Any::Kind::String) return false;
        read.emplace_back(key.AsString(), value.AsString());
      } else {
        auto sprite = value.template AsObject<engine::Sprite>();
        if (!sprite && !value.IsNullish()) return false;
        read.emplace_back(key.AsString(), std::move(sprite));
      }
    }
  } else {
    v8::Local<v8::Array> flat;
    bool keyed = v->IsMap();
    if (keyed) {
      flat = v.As<v8::Map>()->AsArray();
    } else {
      v8::Local<v8::Array> names;
      if (!v.As<v8::Object>()
               ->GetOwnPropertyNames(ctx, static_cast<v8::PropertyFilter>(v8::ONLY_ENUMERABLE | v8::SKIP_SYMBOLS),
                                     v8::KeyConversionMode::kConvertToString)
               .ToLocal(&names)) {
        return false;
      }
      flat = names;
    }
    const std::uint32_t step = keyed ? 2 : 1;
    for (std::uint32_t i = 0; i + step - 1 < flat->Length(); i += step) {
      v8::Local<v8::Value> key, value;
      if (!flat->Get(ctx, i).ToLocal(&key) || !key->IsString()) return false;
      if (keyed) {
        if (!flat->Get(ctx, i + 1).ToLocal(&value)) return false;
      } else if (!v.As<v8::Object>()->Get(ctx, key).ToLocal(&value)) {
        return false;
      }
      if (!Converter<V>::Is(st, value)) return false;
      if (out) read.emplace_back(st.Utf8(key), Converter<V>::From(st, value));
    }
  }
  if (out) *out = std::move(read);
  return true;
}

}  // namespace localization_detail

template <>
struct Converter<Language::TextTable> {
  static bool Is(EnvState& st, v8::Local<v8::Value> v) {
    return localization_detail::ReadPairs<std::string>(st, v, nullptr);
  }
  static Language::TextTable From(EnvState& st, v8::Local<v8::Value> v) {
    Language::TextTable table;
    localization_detail::ReadPairs(st, v, &table.pairs);
    return table;
  }
};

template <>
struct Converter<Language::SpriteTable> {
  static bool Is(EnvState& st, v8::Local<v8::Value> v) {
    return localization_detail::ReadPairs<std::shared_ptr<engine::Sprite>>(st, v, nullptr);
  }
  static Language::SpriteTable From(EnvState& st, v8::Local<v8::Value> v) {
    Language::SpriteTable table;
    localization_detail::ReadPairs(st, v, &table.pairs);
    return table;
  }
};

}  // namespace script

namespace {

using Sprite = std::shared_ptr<engine::Sprite>;
using Key = std::optional<std::string>;

const script::Registration kLanguage([] {
  engine_bindings::MainThreadClass<Language>("Language")
      .Base<engine::Component>()
      .Method("CheckUpdater", &Language::CheckUpdater)
      .StaticMethod("ForceUpdate", [](script::Rest<std::string> keys) { Language::ForceUpdate(keys.values); })
      .StaticMethod("Clear", &Language::Clear)
      .StaticMethod(
          "Add", [](const Language::TextTable& pairs) { Language::Add(pairs); },
          [](const Language::SpriteTable& pairs) { Language::Add(pairs); },
          [](const Key& identifier, const std::string& content) { Language::Add(identifier, content); },
          [](const Key& identifier, const Sprite& content) { Language::Add(identifier, content); })
      .StaticMethod("GetString", &Language::GetString)
      .StaticMethod("GetSprite", &Language::GetSprite)
      .Field("targetTxts", &Language::targetTxts)
      .Field("targetImgs", &Language::targetImgs);
  script::Class<Language::ImageData>("Language.ImageData")
      .Constructor(script::New<Language::ImageData>())
      .Field("type", &Language::ImageData::type)
      .Field("target", &Language::ImageData::target);
  using T = Language::ImageType;
  script::Enum<T>("Language.ImageType", {{"NONE", T::NONE},
                                         {"FIXED_WIDTH", T::FIXED_WIDTH},
                                         {"FIXED_HEIGHT", T::FIXED_HEIGHT},
                                         {"NATIVE_SIZE", T::NATIVE_SIZE}});
});

}  // namespace
