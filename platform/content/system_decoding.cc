#include "platform/content/system_internal.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/content/errors.h"

namespace content {

// --- Loading ----------------------------------------------------------------

void System::Decode(AssetKind wanted, const Found& found, const std::string& bytes,
                    std::function<void(std::optional<Item>, std::string)> done) {
  const Location& location = *found.location;
  const AssetKind kind = wanted == AssetKind::Object ? location.kind : wanted;
  const std::string& name = location.key;
  try {
    // Catalogs named by this one resolve against where its data came from.
    const std::string source =
        location.id.empty()
            ? found.locator->Source()
            : ResolveReference(found.locator->Source(), location.id, lookup_, IsHttpUrl(found.locator->Source()));
    switch (kind) {
      case AssetKind::TextAsset:
        return done(Item(std::static_pointer_cast<engine::Object>(std::make_shared<TextAsset>(name, bytes))), {});
      case AssetKind::Texture2D:
        return done(Item(std::static_pointer_cast<engine::Object>(DecodePng(name, bytes))), {});
      case AssetKind::Sprite:
        return done(Item(std::static_pointer_cast<engine::Object>(std::make_shared<Sprite>(name, DecodePng(name, bytes)))), {});
      case AssetKind::AudioClip:
        return done(Item(std::static_pointer_cast<engine::Object>(DecodeWav(name, bytes))), {});
      case AssetKind::Material:
        return done(Item(std::static_pointer_cast<engine::Object>(DecodeMaterial(name, bytes))), {});
      case AssetKind::GameObject: {
        auto scene = ParseJson(name, bytes);
        if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array() || scene["objects"].empty()) {
          throw ContentError("template '" + name + "' must be a scene file with at least one object");
        }
        return done(Item(std::static_pointer_cast<engine::Object>(std::make_shared<GameObjectTemplate>(name, std::move(scene)))), {});
      }
      case AssetKind::SceneInstance: {
        auto scene = ParseJson(name, bytes);
        auto roots = engine_.Scenes().Instantiate(scene, name);
        return done(Item(std::make_shared<SceneInstance>(name, std::move(roots))), {});
      }
      case AssetKind::IResourceLocator:
        return ParseAndAddCatalog(bytes, source, std::move(done));
      case AssetKind::ListString:
      case AssetKind::IListString: {
        auto doc = ParseJson(name, bytes);
        if (!doc.is_array() || !std::all_of(doc.begin(), doc.end(), [](const auto& v) { return v.is_string(); })) {
          throw ContentError("'" + name + "' must be a JSON array of texts");
        }
        return done(Item(doc.get<std::vector<std::string>>()), {});
      }
      case AssetKind::Int64: {
        auto doc = ParseJson(name, bytes);
        if (doc.is_number_integer() && !(doc.is_number_unsigned() && doc.get<std::uint64_t>() > INT64_MAX)) {
          return done(Item(doc.get<std::int64_t>()), {});
        }
        throw ContentError("'" + name + "' must be a 64-bit integer");
      }
      case AssetKind::Boolean: {
        auto doc = ParseJson(name, bytes);
        if (!doc.is_boolean()) throw ContentError("'" + name + "' must be true or false");
        return done(Item(doc.get<bool>()), {});
      }
      case AssetKind::ListIResourceLocator: {
        auto doc = ParseJson(name, bytes);
        if (!doc.is_array() || !std::all_of(doc.begin(), doc.end(), [](const auto& v) { return v.is_string(); })) {
          throw ContentError("'" + name + "' must be a JSON array of catalog paths or URLs");
        }
        struct Gather {
          std::vector<std::shared_ptr<ResourceLocator>> locators;
          std::size_t left;
          std::string error;
          std::function<void(std::optional<Item>, std::string)> done;
        };
        auto gather = std::make_shared<Gather>(Gather{{}, doc.size(), {}, std::move(done)});
        gather->locators.resize(doc.size());
        if (doc.empty()) return gather->done(Item(gather->locators), {});
        const bool remote = IsHttpUrl(source);
        for (std::size_t i = 0; i < doc.size(); ++i) {
          const std::string ref = ResolveAgainst(source, doc[i].get<std::string>());
          auto one = [this, gather, i, ref](std::optional<std::string> text, std::string error) {
            const auto placed = [gather, i](std::optional<Item> item, std::string error) {
              if (item) gather->locators[i] = std::get<std::shared_ptr<ResourceLocator>>(*item);
              else if (gather->error.empty()) gather->error = std::move(error);
              if (--gather->left > 0) return;
              if (gather->error.empty()) gather->done(Item(gather->locators), {});
              else gather->done(std::nullopt, gather->error);
            };
            if (!text) return placed(std::nullopt, std::move(error));
            ParseAndAddCatalog(*text, ref, placed);
          };
          if (IsHttpUrl(ref)) {
            FetchText(ref, kMaxDataBytes, one);
          } else if (remote) {
            one(std::nullopt, "a catalog read over HTTP may not name a local file: " + ref);
          } else {
            std::string error;
            auto text = ReadFile(ref, error);
            one(std::move(text), error);
          }
        }
        return;
      }
      case AssetKind::Object:
        break;
    }
    throw ContentError("cannot load '" + name + "' as " + AssetKindName(kind));
  } catch (const std::exception& e) {
    done(std::nullopt, e.what());
  }
}

void System::LoadItem(AssetKind kind, const Found& found, std::function<void(std::optional<Item>, std::string)> done) {
  ReadData(found, [this, kind, found, done](std::optional<std::string> bytes, std::string error) {
    if (!bytes) return done(std::nullopt, std::move(error));
    Decode(kind, found, *bytes, done);
  });
}

void System::LoadItems(AssetKind kind, std::vector<Found> found,
                       std::function<void(std::vector<Item>, std::string)> done) {
  // One after another, so the results keep the locations' order.
  struct Chain {
    std::vector<Found> found;
    std::vector<Item> items;
    std::function<void(std::vector<Item>, std::string)> done;
    std::function<void(const std::shared_ptr<Chain>&)> step;
  };
  auto chain = std::make_shared<Chain>();
  chain->found = std::move(found);
  chain->done = std::move(done);
  chain->step = [this, kind](const std::shared_ptr<Chain>& c) {
    if (c->items.size() == c->found.size()) return c->done(std::move(c->items), {});
    LoadItem(kind, c->found[c->items.size()], [c](std::optional<Item> item, std::string error) {
      if (!item) return c->done({}, std::move(error));
      c->items.push_back(std::move(*item));
      c->step(c);
    });
  };
  chain->step(chain);
}

}  // namespace content
