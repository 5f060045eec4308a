/*
 * Turns located assets into Items. LoadItems starts LoadItem for each location, which takes the
 * bytes from an inline value, a cached bundle, a local file or HTTP. Except for inline data,
 * decoding goes through DecodeOnFileThread, which hands its outcome back through the mailbox;
 * kinds that DecodeAnywhere leaves open go on to DecodeOnMain, where scenes are instantiated and
 * catalogs added. Item callbacks run on the main thread, some before the starting call returns, so
 * the gathering counters need no lock but must be set up before the first load starts.
 */
#include "platform/content/system_internal.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/content/errors.h"

namespace content {

namespace {

// The implicit conversion to the base pointer makes the Item hold a shared pointer to Object
// whatever the concrete asset type is.
std::shared_ptr<engine::Object> AsObject(std::shared_ptr<engine::Object> object) { return object; }

// An empty array passes, since all_of holds on an empty range, so [] decodes to an empty list.
bool AllTexts(const nlohmann::json& doc) {
  return doc.is_array() && std::all_of(doc.begin(), doc.end(), [](const auto& v) { return v.is_string(); });
}

// The kinds that need nothing of the main thread, decoded on whichever
// thread read them; nullopt for the kinds the main thread finishes. May
// take `bytes` over. Throws ContentError for data that does not decode.
std::optional<Item> DecodeAnywhere(AssetKind kind, const std::string& name, std::string& bytes) {
  switch (kind) {
    case AssetKind::TextAsset:
      return Item(AsObject(std::make_shared<TextAsset>(name, std::move(bytes))));
    case AssetKind::Texture2D:
      return Item(AsObject(DecodePng(name, bytes)));
    case AssetKind::Sprite:
      return Item(AsObject(std::make_shared<Sprite>(name, DecodePng(name, bytes))));
    case AssetKind::AudioClip:
      return Item(AsObject(DecodeWav(name, bytes)));
    case AssetKind::Material:
      return Item(AsObject(DecodeMaterial(name, bytes)));
    case AssetKind::GameObject: {
      auto scene = ParseJson(name, bytes);
      if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array() || scene["objects"].empty()) {
        throw ContentError("template '" + name + "' must be a scene file with at least one object");
      }
      return Item(AsObject(std::make_shared<GameObjectTemplate>(name, std::move(scene))));
    }
    case AssetKind::ListString:
    case AssetKind::IListString: {
      auto doc = ParseJson(name, bytes);
      if (!AllTexts(doc)) throw ContentError("'" + name + "' must be a JSON array of texts");
      return Item(doc.get<std::vector<std::string>>());
    }
    case AssetKind::Int64: {
      auto doc = ParseJson(name, bytes);
      // The parser stores non-negative numbers as unsigned, and is_number_integer accepts those
      // too, so the upper range needs its own check: 9223372036854775807 passes, while
      // 9223372036854775808 would turn negative and is refused. A number written as 5.0 is a float
      // and is refused as well.
      if (doc.is_number_integer() && !(doc.is_number_unsigned() && doc.get<std::uint64_t>() > INT64_MAX)) {
        return Item(doc.get<std::int64_t>());
      }
      throw ContentError("'" + name + "' must be a 64-bit integer");
    }
    case AssetKind::Boolean: {
      auto doc = ParseJson(name, bytes);
      if (!doc.is_boolean()) throw ContentError("'" + name + "' must be true or false");
      return Item(doc.get<bool>());
    }
    case AssetKind::SceneInstance:
    case AssetKind::IResourceLocator:
    case AssetKind::ListIResourceLocator:
    case AssetKind::Object:
      break;
  }
  return std::nullopt;
}

}  // namespace

void System::LoadItem(AssetKind wanted, const Found& found, ItemDone done) {
  const Location& location = *found.location;
  // A request for Object takes the kind the location declares. If that is Object too,
  // DecodeAnywhere returns nullopt and DecodeOnMain throws.
  const AssetKind kind = wanted == AssetKind::Object ? location.kind : wanted;
  // A text is used without its JSON quotes and other values as their JSON form: the text hello
  // gives five bytes, and the array of 1 and 2 gives [1,2].
  if (location.value) {
    // Inline data is small: decoded here, at once.
    return Decode(kind, found, location.value->is_string() ? location.value->get<std::string>() : location.value->dump(),
                  std::move(done));
  }
  if (!location.bundle.empty()) {
    const Bundle* bundle = found.locator->FindBundle(location.bundle);
    return DecodeOnFileThread(kind, found, [cache = cache_, bundle] { return cache.Read(*bundle); }, std::move(done));
  }
  std::string id;
  try {
    id = ResolveReference(found.locator->Source(), location.id, lookup_, IsHttpUrl(found.locator->Source()));
  } catch (const std::exception& e) {
    return done(std::nullopt, e.what());
  }
  if (!IsHttpUrl(id)) {
    return DecodeOnFileThread(kind, found, [id] { return ReadRegularFile(id, kMaxDataBytes); }, std::move(done));
  }
  FetchText(id, kMaxDataBytes, [this, kind, found, done = std::move(done)](std::optional<std::string> bytes, std::string error) {
    if (!bytes) return done(std::nullopt, std::move(error));
    // A std::function needs a copyable target, so the data sits behind a shared pointer: copies of
    // the reader share one buffer instead of duplicating up to kMaxDataBytes. The reader may run
    // only once, as it moves the data out.
    auto shared = std::make_shared<std::string>(std::move(*bytes));
    DecodeOnFileThread(kind, found, [shared] { return std::move(*shared); }, done);
  });
}

void System::DecodeOnFileThread(AssetKind kind, const Found& found, std::function<std::string()> read, ItemDone done) {
  // The task may outlive the system, so it holds the mailbox itself and copies found, which keeps
  // the locator alive. On the file thread it must not touch the system; only the posted function
  // does, and that is dropped once the system is gone.
  boost::asio::post(FilePool(), [this, mailbox = mailbox_, kind, found, read = std::move(read),
                                 done = std::move(done)]() mutable {
    std::optional<Item> item;
    std::optional<std::string> rest;  // for the main thread to finish
    std::string error;
    try {
      std::string bytes = read();
      item = DecodeAnywhere(kind, found.location->key, bytes);
      // Only the text kind moves bytes away, and it yields an item, so here the data is still
      // whole for DecodeOnMain.
      if (!item) rest = std::move(bytes);
    } catch (const std::exception& e) {
      error = e.what();
    }
    PostTo(mailbox, [this, kind, found, item = std::move(item), rest = std::move(rest), error = std::move(error),
                     done = std::move(done)]() mutable {
      if (rest) return DecodeOnMain(kind, found, *rest, std::move(done));
      done(std::move(item), std::move(error));
    });
  });
}

void System::Decode(AssetKind kind, const Found& found, std::string bytes, ItemDone done) {
  std::optional<Item> item;
  try {
    item = DecodeAnywhere(kind, found.location->key, bytes);
  } catch (const std::exception& e) {
    return done(std::nullopt, e.what());
  }
  if (item) return done(std::move(item), {});
  DecodeOnMain(kind, found, bytes, std::move(done));
}

void System::DecodeOnMain(AssetKind kind, const Found& found, const std::string& bytes, ItemDone done) {
  const Location& location = *found.location;
  const std::string& name = location.key;
  std::optional<Item> item;
  try {
    // Catalogs named by this one resolve against where its data came from.
    const std::string source =
        location.id.empty()
            ? found.locator->Source()
            : ResolveReference(found.locator->Source(), location.id, lookup_, IsHttpUrl(found.locator->Source()));
    switch (kind) {
      case AssetKind::SceneInstance: {
        auto scene = ParseJson(name, bytes);
        auto roots = engine_.Scenes().Instantiate(scene, name);
        item = Item(std::make_shared<SceneInstance>(name, std::move(roots)));
        break;
      }
      case AssetKind::IResourceLocator:
        return ParseAndAddCatalog(bytes, source, std::move(done));
      case AssetKind::ListIResourceLocator: {
        auto doc = ParseJson(name, bytes);
        if (!AllTexts(doc)) throw ContentError("'" + name + "' must be a JSON array of catalog paths or URLs");
        return LoadCatalogList(doc.get<std::vector<std::string>>(), source, std::move(done));
      }
      default:
        throw ContentError("cannot load '" + name + "' as " + AssetKindName(kind));
    }
  } catch (const std::exception& e) {
    return done(std::nullopt, e.what());
  }
  // Only a scene gets here, since the other cases return or throw. Calling done after the try
  // keeps an exception it throws from being caught above and reported through a second call.
  done(std::move(item), {});
}

void System::LoadCatalogList(const std::vector<std::string>& refs, const std::string& source, ItemDone done) {
  struct Gather {
    std::vector<std::shared_ptr<ResourceLocator>> locators;
    std::size_t left;
    std::string error;
    ItemDone done;
  };
  // left starts at the full count, so a reference that fails at once inside the loop cannot finish
  // the list while later ones are unstarted.
  auto gather = std::make_shared<Gather>(Gather{{}, refs.size(), {}, std::move(done)});
  gather->locators.resize(refs.size());
  // With no references no callback would ever come, so the empty list is answered here.
  if (refs.empty()) return gather->done(Item(gather->locators), {});
  const bool remote = IsHttpUrl(source);
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const std::string ref = ResolveAgainst(source, refs[i]);
    auto one = [this, gather, i, ref](std::optional<std::string> text, std::string error) {
      const auto placed = [gather, i](std::optional<Item> item, std::string error) {
        // Locators land at their reference's index whatever order they arrive in, while the error
        // kept is the first to arrive, not the earliest in the list.
        if (item) gather->locators[i] = std::get<std::shared_ptr<ResourceLocator>>(*item);
        else if (gather->error.empty()) gather->error = std::move(error);
        if (--gather->left > 0) return;
        if (gather->error.empty()) gather->done(Item(gather->locators), {});
        else gather->done(std::nullopt, gather->error);
      };
      if (!text) return placed(std::nullopt, std::move(error));
      ParseAndAddCatalog(*text, ref, placed);
    };
    if (IsHttpUrl(ref)) FetchText(ref, kMaxDataBytes, one);
    else if (remote) one(std::nullopt, "a catalog read over HTTP may not name a local file: " + ref);
    else ReadLocal(ref, one);
  }
}

void System::LoadItems(AssetKind kind, std::vector<Found> found,
                       std::function<void(std::vector<Item>, std::string)> done) {
  // Every location at once, each into its own place, so the results keep the
  // locations' order and those that complete at once (inline data) only
  // fill their place: no depth grows with their number.
  struct Gather {
    std::vector<std::optional<Item>> items;
    std::size_t left;
    std::size_t failed_at;  // the first location that failed, or the count
    std::string error;
    std::function<void(std::vector<Item>, std::string)> done;
  };
  const std::size_t count = found.size();
  if (count == 0) return done({}, {});
  auto gather = std::make_shared<Gather>(Gather{{}, count, count, {}, std::move(done)});
  gather->items.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    LoadItem(kind, found[i], [gather, i, count](std::optional<Item> item, std::string error) {
      if (item) {
        gather->items[i] = std::move(item);
      } else if (i < gather->failed_at) {
        gather->failed_at = i;
        gather->error = error.empty() ? "loading failed" : std::move(error);
      }
      if (--gather->left > 0) return;
      std::vector<Item> items;
      // failed_at still equal to count means no callback came without an item, so each slot is
      // filled and can be dereferenced.
      if (gather->failed_at == count) {
        items.reserve(count);
        for (auto& each : gather->items) items.push_back(std::move(*each));
        return gather->done(std::move(items), {});
      }
      // Nobody gets the scenes loaded before the failure: unload them.
      for (const auto& each : gather->items) {
        if (!each) continue;
        if (const auto* scene = std::get_if<std::shared_ptr<SceneInstance>>(&*each)) (*scene)->Unload();
      }
      gather->done({}, std::move(gather->error));
    });
  }
}

}  // namespace content
