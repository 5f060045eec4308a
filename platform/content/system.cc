#include "platform/content/system.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "platform/content/errors.h"
#include "platform/content/web_request_queue.h"
#include "platform/script/script_error.h"

namespace content {

namespace {

// Data fetched for a location (not a bundle) may be at most this long.
constexpr std::size_t kMaxDataBytes = std::size_t{256} << 20;

// Cache writes and their hash checks, off the I/O thread.
boost::asio::thread_pool& FilePool() {
  static boost::asio::thread_pool pool(2);
  return pool;
}

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Shown(const Key& key) { return key.isText ? "'" + key.text + "'" : key.text; }

std::string Shown(const std::vector<Key>& keys) {
  std::string out = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : "") + Shown(keys[i]);
  return out + "]";
}

std::string LoadKey(const LocatedContent& found, AssetKind kind) {
  return found.locator->LocatorId() + "\n" + std::to_string(found.location->index) + "\n" + AssetKindName(kind);
}

}  // namespace

struct System::Mailbox {
  std::mutex mu;
  bool closed = false;
  std::vector<std::function<void()>> items;
};

System::System(engine::Engine& engine)
    : engine_(engine),
      cache_(engine.DataPath().empty() ? std::filesystem::temp_directory_path() / "content-cache"
                                       : engine.DataPath() / "content-cache"),
      mailbox_(std::make_shared<Mailbox>()),
      hook_(engine.AddFrameHook(engine::FramePhase::Update, [this] { Pump(); })) {}

System::~System() {
  engine_.RemoveFrameHook(hook_);
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mailbox_->mu);
    mailbox_->closed = true;
    dropped.swap(mailbox_->items);
  }
  for (auto& [key, op] : loads_) DropResult(*op);
}

void System::Post(std::function<void()> fn) {
  std::lock_guard lock(mailbox_->mu);
  if (!mailbox_->closed) mailbox_->items.push_back(std::move(fn));
}

void System::Pump() {
  std::vector<std::function<void()>> items;
  {
    std::lock_guard lock(mailbox_->mu);
    items.swap(mailbox_->items);
  }
  for (auto& item : items) {
    try {
      item();
    } catch (const std::exception& e) {
      engine_.Log().Exception(script::ErrorReport(e));
    }
  }
}

std::shared_ptr<Operation> System::Make(Operation::Shape shape, AssetKind kind, std::string description) {
  auto op = std::make_shared<Operation>(shape, kind, std::move(description));
  op->post_ = [mailbox = mailbox_](std::function<void()> fn) {
    std::lock_guard lock(mailbox->mu);
    if (!mailbox->closed) mailbox->items.push_back(std::move(fn));
  };
  return op;
}

void Operation::AddCompleted(Callback callback) {
  if (!callback) return;
  if (!IsDone()) {
    completed_.Add(std::move(callback));
    return;
  }
  if (post_) {
    post_([self = shared_from_this(), callback = std::move(callback)] { callback(self); });
  }
}

void System::WhenReady(std::function<void()> step) {
  if (catalogs_loading_ > 0) {
    deferred_.push_back(std::move(step));
    return;
  }
  Post(std::move(step));
}

// --- Completion -------------------------------------------------------------

void System::Succeed(const std::shared_ptr<Operation>& op, std::optional<Item> result, std::vector<Item> results) {
  op->status_ = OperationStatus::Succeeded;
  op->result_ = std::move(result);
  op->results_ = std::move(results);
  Complete(op);
}

void System::Fail(const std::shared_ptr<Operation>& op, std::string message) {
  op->status_ = OperationStatus::Failed;
  op->error_ = std::move(message);
  op->result_.reset();
  op->results_.clear();
  // A failed load is not shared: the next load of the key tries again.
  if (!op->cache_key_.empty()) {
    loads_.erase(op->cache_key_);
    op->cache_key_.clear();
  }
  engine_.Log().Warning("content: " + op->Description() + " failed: " + *op->error_);
  Complete(op);
}

void System::Complete(const std::shared_ptr<Operation>& op) {
  op->progress_ = 1;
  if (!op->IsValid()) {
    // Released before it was done: nobody will see the result.
    DropResult(*op);
    return;
  }
  const auto callbacks = op->completed_.Snapshot();
  for (const auto& callback : *callbacks) {
    try {
      callback(op);
    } catch (const std::exception& e) {
      engine_.Log().Exception(script::ErrorReport(e));
    }
  }
}

void System::DropResult(Operation& op) {
  const auto unload = [](const Item& item) {
    if (const auto* scene = std::get_if<std::shared_ptr<SceneInstance>>(&item)) (*scene)->Unload();
  };
  if (op.result_) unload(*op.result_);
  for (const auto& item : op.results_) unload(item);
  op.result_.reset();
  op.results_.clear();
}

void System::Release(const std::shared_ptr<Operation>& handle) {
  if (!handle || !handle->IsValid()) throw ContentError("Attempting to release a handle that is no longer valid");
  if (--handle->references_ > 0) return;
  if (!handle->cache_key_.empty()) loads_.erase(handle->cache_key_);
  handle->completed_.Clear();
  if (handle->IsDone()) DropResult(*handle);
}

// --- Locating ---------------------------------------------------------------

std::vector<System::Found> System::Locate(const Key& key, std::optional<AssetKind> kind) const {
  std::vector<Found> out;
  if (!key.isText) return out;
  for (const auto& locator : locators_) {
    for (const Location* location : locator->Locate(key.text)) {
      if (!kind || Serves(location->kind, *kind)) out.push_back({locator, location});
    }
  }
  return out;
}

std::optional<std::vector<System::Found>> System::Merge(const std::vector<Key>& keys, int mode,
                                                        std::optional<AssetKind> kind, std::string& error) const {
  if (mode < 0 || mode > 2) {
    error = "unknown merge mode " + std::to_string(mode);
    return std::nullopt;
  }
  if (keys.empty()) {
    error = "no keys were given";
    return std::nullopt;
  }
  std::vector<std::vector<Found>> per_key;
  for (const auto& key : keys) per_key.push_back(Locate(key, kind));
  const auto same = [](const Found& a, const Found& b) { return a.location == b.location; };
  std::vector<Found> out;
  switch (static_cast<MergeMode>(mode)) {
    case MergeMode::UseFirst:
      out = per_key.front();
      break;
    case MergeMode::Union:
      for (const auto& list : per_key) {
        for (const auto& f : list) {
          if (std::none_of(out.begin(), out.end(), [&](const Found& o) { return same(o, f); })) out.push_back(f);
        }
      }
      break;
    case MergeMode::Intersection:
      for (const auto& f : per_key.front()) {
        const bool everywhere = std::all_of(per_key.begin() + 1, per_key.end(), [&](const std::vector<Found>& list) {
          return std::any_of(list.begin(), list.end(), [&](const Found& o) { return same(o, f); });
        });
        if (everywhere && std::none_of(out.begin(), out.end(), [&](const Found& o) { return same(o, f); })) {
          out.push_back(f);
        }
      }
      break;
  }
  if (out.empty()) {
    error = "No content for the keys " + Shown(keys) + (kind ? std::string(" (") + AssetKindName(*kind) + ")" : "");
    return std::nullopt;
  }
  return out;
}

std::vector<const Bundle*> System::BundlesOf(const std::vector<Found>& found) {
  std::vector<const Bundle*> out;
  std::set<std::string> seen;
  for (const auto& f : found) {
    std::vector<std::string> names = f.location->dependencies;
    if (!f.location->bundle.empty()) names.push_back(f.location->bundle);
    for (const auto& name : names) {
      const Bundle* bundle = f.locator->FindBundle(name);
      if (bundle && seen.insert(bundle->url + "\n" + bundle->name).second) out.push_back(bundle);
    }
  }
  return out;
}

// --- Fetching ---------------------------------------------------------------

void System::EnsureBundles(const std::vector<const Bundle*>& bundles, const std::shared_ptr<Operation>& op,
                           Failable done) {
  std::vector<const Bundle*> missing;
  for (const Bundle* b : bundles) {
    if (!cache_.Contains(*b)) missing.push_back(b);
  }
  if (missing.empty()) return done(std::nullopt);
  struct Progress {
    std::size_t left;
    std::size_t total;
    std::optional<std::string> error;
    Failable done;
  };
  auto progress = std::make_shared<Progress>(Progress{missing.size(), missing.size(), std::nullopt, std::move(done)});
  for (const Bundle* b : missing) {
    FetchBundle(*b, [progress, op](std::optional<std::string> error) {
      if (error && !progress->error) progress->error = std::move(error);
      --progress->left;
      op->progress_ = static_cast<float>(progress->total - progress->left) / static_cast<float>(progress->total);
      if (progress->left == 0) progress->done(progress->error);
    });
  }
}

void System::FetchBundle(const Bundle& bundle, Failable done) {
  auto& waiters = fetching_[bundle.name];
  waiters.push_back(std::move(done));
  if (waiters.size() > 1) return;  // already on its way

  const auto finish = [this, name = bundle.name](std::optional<std::string> error) {
    auto node = fetching_.extract(name);
    if (node.empty()) return;
    for (auto& waiter : node.mapped()) waiter(error);
  };
  HttpUrl url;
  try {
    (void)cache_.PathOf(bundle.name);
    url = ParseHttpUrl(ResolveReference(bundle.source, bundle.url, lookup_, true));
  } catch (const std::exception& e) {
    return finish(std::string(e.what()));
  }
  auto mailbox = mailbox_;
  const auto post = [mailbox](std::function<void()> fn) {
    std::lock_guard lock(mailbox->mu);
    if (!mailbox->closed) mailbox->items.push_back(std::move(fn));
  };
  WebRequestQueue::Instance().Enqueue([url, options = fetch_, bundle, cache = cache_, post,
                                       finish](WebRequestQueue::Finish request_over) {
    Fetch(url, options, bundle.size, [bundle, cache, post, finish, request_over](FetchResult result) {
      request_over();
      if (!result.error.empty()) {
        return post([finish, error = std::move(result.error)] { finish(error); });
      }
      boost::asio::post(FilePool(), [bundle, cache, post, finish, body = std::move(result.body)] {
        std::optional<std::string> error;
        try {
          cache.Store(bundle, body);
        } catch (const std::exception& e) {
          error = e.what();
        }
        post([finish, error] { finish(error); });
      });
    });
  });
}

void System::FetchText(const std::string& text, std::size_t max_bytes,
                       std::function<void(std::optional<std::string>, std::string)> done) {
  HttpUrl url;
  try {
    url = ParseHttpUrl(text);
  } catch (const std::exception& e) {
    return done(std::nullopt, e.what());
  }
  auto mailbox = mailbox_;
  auto shared_done = std::make_shared<decltype(done)>(std::move(done));
  WebRequestQueue::Instance().Enqueue([url, options = fetch_, max_bytes, mailbox,
                                       shared_done](WebRequestQueue::Finish request_over) {
    Fetch(url, options, max_bytes, [mailbox, shared_done, request_over](FetchResult result) {
      request_over();
      std::lock_guard lock(mailbox->mu);
      if (mailbox->closed) return;
      mailbox->items.push_back([shared_done, result = std::move(result)]() mutable {
        if (result.error.empty()) (*shared_done)(std::move(result.body), {});
        else (*shared_done)(std::nullopt, std::move(result.error));
      });
    });
  });
}

void System::ReadData(const Found& found, std::function<void(std::optional<std::string>, std::string)> done) {
  const Location& location = *found.location;
  if (location.value) {
    return done(location.value->is_string() ? location.value->get<std::string>() : location.value->dump(), {});
  }
  if (!location.bundle.empty()) {
    try {
      return done(cache_.Read(*found.locator->FindBundle(location.bundle)), {});
    } catch (const std::exception& e) {
      return done(std::nullopt, e.what());
    }
  }
  std::string id;
  try {
    id = ResolveReference(found.locator->Source(), location.id, lookup_, IsHttpUrl(found.locator->Source()));
  } catch (const std::exception& e) {
    return done(std::nullopt, e.what());
  }
  if (IsHttpUrl(id)) return FetchText(id, kMaxDataBytes, std::move(done));
  std::string error;
  auto bytes = ReadFile(id, error);
  done(std::move(bytes), error);
}

// --- Catalogs ---------------------------------------------------------------

void System::ParseAndAddCatalog(const std::string& text, const std::string& source,
                                std::function<void(std::optional<Item>, std::string)> done) {
  std::shared_ptr<ResourceLocator> locator;
  try {
    locator = ParseCatalog(text, source, lookup_);
  } catch (const std::exception& e) {
    return done(std::nullopt, e.what());
  }
  // A catalog loaded again replaces its earlier locator.
  std::erase_if(locators_, [&](const auto& l) { return l->LocatorId() == locator->LocatorId(); });
  locators_.push_back(locator);
  done(Item(locator), {});
}

std::shared_ptr<Operation> System::LoadCatalog(const std::string& pathOrUrl) {
  auto op = Make(Operation::Shape::Asset, AssetKind::IResourceLocator, "loading the catalog " + pathOrUrl);
  ++catalogs_loading_;
  const auto finish = [this, op](std::optional<Item> item, std::string error) {
    if (item) Succeed(op, std::move(item));
    else Fail(op, std::move(error));
    if (--catalogs_loading_ == 0) {
      auto deferred = std::move(deferred_);
      deferred_.clear();
      for (auto& step : deferred) step();
    }
  };
  const auto parse = [this, pathOrUrl, finish](std::optional<std::string> text, std::string error) {
    if (!text) return finish(std::nullopt, std::move(error));
    ParseAndAddCatalog(*text, pathOrUrl, finish);
  };
  if (IsHttpUrl(pathOrUrl)) {
    FetchText(pathOrUrl, kMaxDataBytes, parse);
  } else {
    Post([pathOrUrl, parse] {
      std::string error;
      auto text = ReadFile(pathOrUrl, error);
      parse(std::move(text), error);
    });
  }
  return op;
}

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

std::shared_ptr<Operation> System::Load(AssetKind kind, const Key& key) {
  // A load of what is already loaded, or on its way, shares the handle.
  if (key.isText) {
    for (const auto& found : Locate(key, kind)) {
      const auto it = loads_.find(LoadKey(found, kind));
      if (it != loads_.end()) {
        ++it->second->references_;
        return it->second;
      }
      break;
    }
  }
  auto op = Make(Operation::Shape::Asset, kind, std::string("loading ") + AssetKindName(kind) + " " + Shown(key));
  // The first load of a location is the one later loads share.
  const auto claim = [this, op, kind](const Found& first) {
    const std::string cache_key = LoadKey(first, kind);
    if (!loads_.count(cache_key)) {
      op->cache_key_ = cache_key;
      loads_[cache_key] = op;
    }
  };
  if (catalogs_loading_ == 0) {
    if (const auto found = Locate(key, kind); !found.empty()) claim(found.front());
  }
  WhenReady([this, op, kind, key, claim] {
    if (!op->IsValid()) return Complete(op);
    const auto found = Locate(key, kind);
    if (found.empty()) {
      return Fail(op, "No content for the key " + Shown(key) + " (" + AssetKindName(kind) + ")");
    }
    const Found first = found.front();
    if (op->cache_key_.empty()) claim(first);
    EnsureBundles(BundlesOf({first}), op, [this, op, kind, first](std::optional<std::string> error) {
      if (error) return Fail(op, std::move(*error));
      LoadItem(kind, first, [this, op](std::optional<Item> item, std::string error) {
        if (!item) return Fail(op, std::move(error));
        Succeed(op, std::move(item));
      });
    });
  });
  return op;
}

std::shared_ptr<Operation> System::LoadAll(AssetKind kind, const std::vector<Key>& keys, int mode,
                                           std::function<void(const Item&)> each) {
  auto op = Make(Operation::Shape::AssetList, kind, std::string("loading every ") + AssetKindName(kind) + " of " + Shown(keys));
  WhenReady([this, op, kind, keys, mode, each] {
    std::string error;
    auto found = Merge(keys, mode, kind, error);
    if (!found) return Fail(op, std::move(error));
    EnsureBundles(BundlesOf(*found), op, [this, op, kind, found = *found, each](std::optional<std::string> error) {
      if (error) return Fail(op, std::move(*error));
      LoadItems(kind, found, [this, op, each](std::vector<Item> items, std::string error) {
        if (!error.empty()) return Fail(op, std::move(error));
        if (each) {
          for (const auto& item : items) {
            try {
              each(item);
            } catch (const std::exception& e) {
              engine_.Log().Exception(script::ErrorReport(e));
            }
          }
        }
        Succeed(op, std::nullopt, std::move(items));
      });
    });
  });
  return op;
}

std::shared_ptr<Operation> System::GetDownloadSize(const std::vector<Key>& keys) {
  auto op = Make(Operation::Shape::ByteCount, AssetKind::Int64, "the download size of " + Shown(keys));
  WhenReady([this, op, keys] {
    std::string error;
    auto found = Merge(keys, static_cast<int>(MergeMode::Union), std::nullopt, error);
    if (!found) return Fail(op, std::move(error));
    std::int64_t bytes = 0;
    for (const Bundle* b : BundlesOf(*found)) {
      if (!cache_.Contains(*b)) bytes += static_cast<std::int64_t>(b->size);
    }
    Succeed(op, Item(bytes));
  });
  return op;
}

std::shared_ptr<Operation> System::DownloadDependencies(const std::vector<Key>& keys, int mode, bool autoRelease) {
  auto op = Make(Operation::Shape::Untyped, AssetKind::Object, "downloading the dependencies of " + Shown(keys));
  WhenReady([this, op, keys, mode, autoRelease] {
    std::string error;
    auto found = Merge(keys, mode, std::nullopt, error);
    const auto finish = [this, op, autoRelease](std::optional<std::string> error) {
      if (error) Fail(op, std::move(*error));
      else Succeed(op, std::nullopt);
      if (autoRelease && op->IsValid()) Release(op);
    };
    if (!found) return finish(std::move(error));
    EnsureBundles(BundlesOf(*found), op, finish);
  });
  return op;
}

}  // namespace content
