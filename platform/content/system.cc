/*
 * Starts content operations and brings them to completion on the main thread. A call makes an
 * Operation, returns it at once and leaves the work to a step given to WhenReady, which holds
 * steps back while catalogs load. Such a step finds the content for the keys, gets bundles through
 * EnsureBundles where needed, and ends in Succeed or Fail. Posted work goes through a mailbox that
 * Pump empties in the Update phase of a frame. loads_ maps a location and kind to the handle that
 * repeated loads share.
 */
#include "platform/content/system_internal.h"

#include <utility>

#include "platform/content/errors.h"
#include "platform/script/script_error.h"

namespace content {

namespace {

// The kind is part of the key, so one location loaded as two kinds gets two handles. The line
// breaks keep the parts apart: without them "a1" with index 2 and "a" with index 12 would both
// start "a12".
std::string LoadKey(const LocatedContent& found, AssetKind kind) {
  return found.locator->LocatorId() + "\n" + std::to_string(found.location->index) + "\n" + AssetKindName(kind);
}

}  // namespace

// Without a data path the cache goes to the system's temporary folder. The frame hook captures
// `this`, which is why the destructor has to remove it.
System::System(engine::Engine& engine)
    : engine_(engine),
      cache_(engine.DataPath().empty() ? std::filesystem::temp_directory_path() / "content-cache"
                                       : engine.DataPath() / "content-cache"),
      mailbox_(std::make_shared<Mailbox>()),
      hook_(engine.AddFrameHook(engine::FramePhase::Update, [this] { Pump(); })) {}

System::~System() {
  engine_.RemoveFrameHook(hook_);
  // Declared outside the locked block so that the pending functions are destroyed after the mutex
  // is released. Their captures may run destructors that post again, which would deadlock on a
  // held mutex.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mailbox_->mu);
    mailbox_->closed = true;
    dropped.swap(mailbox_->items);
  }
  for (auto& [key, op] : loads_) DropResult(*op);
}

// Takes the mailbox instead of the System, so a function can hold on to it after the System is
// gone. Once the mailbox is closed, posted work is dropped.
void System::PostTo(const std::shared_ptr<Mailbox>& mailbox, std::function<void()> fn) {
  std::lock_guard lock(mailbox->mu);
  if (!mailbox->closed) mailbox->items.push_back(std::move(fn));
}

void System::Post(std::function<void()> fn) { PostTo(mailbox_, std::move(fn)); }

void System::Pump() {
  std::vector<std::function<void()>> items;
  {
    std::lock_guard lock(mailbox_->mu);
    // Swapped out so that the items run without the lock and may post themselves. What they post
    // waits for the next pump, so a step that keeps posting cannot hold up the frame.
    items.swap(mailbox_->items);
  }
  for (auto& item : items) {
    // Caught per item: one that throws is logged and the rest still run.
    try {
      item();
    } catch (const std::exception& e) {
      engine_.Log().Exception(script::ErrorReport(e));
    }
  }
}

std::shared_ptr<Operation> System::Make(Operation::Shape shape, AssetKind kind, std::string description) {
  auto op = std::make_shared<Operation>(shape, kind, std::move(description));
  op->post_ = [mailbox = mailbox_](std::function<void()> fn) { PostTo(mailbox, std::move(fn)); };
  return op;
}

// On a finished handle the callback is queued, not called from inside AddCompleted, and the
// captured pointer keeps the handle alive until then. Such a callback is not in completed_, so
// RemoveCompleted cannot withdraw it.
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

// Does not run the step itself in either case, so the caller gets its handle back, and can add
// Completed callbacks, before the step begins.
void System::WhenReady(std::function<void()> step) {
  if (catalogs_loading_ > 0) {
    deferred_.push_back(std::move(step));
    return;
  }
  Post(std::move(step));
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
  // Reached only when the text has parsed, so a broken new catalog leaves the earlier locator in
  // place.
  locators_.push_back(locator);
  done(Item(locator), {});
}

std::shared_ptr<Operation> System::LoadCatalog(const std::string& pathOrUrl) {
  auto op = Make(Operation::Shape::Asset, AssetKind::IResourceLocator, "loading the catalog " + pathOrUrl);
  // Raised before the fetch or read begins, so that loads requested from now on wait for this
  // catalog.
  ++catalogs_loading_;
  const auto finish = [this, op](std::optional<Item> item, std::string error) {
    if (item) Succeed(op, std::move(item));
    else Fail(op, std::move(error));
    // Runs after failure too, so waiting loads are not stuck behind a bad catalog. With two
    // catalogs loading, the first to finish takes the count from 2 to 1 and releases nothing; the
    // second reaches 0 and runs the steps in the order they were added.
    if (--catalogs_loading_ == 0) {
      // Moved out first, because a step may start a catalog and defer more steps, which would
      // change the vector during the loop.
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
    ReadLocal(pathOrUrl, parse);
  }
  return op;
}

// --- Operations -------------------------------------------------------------

std::shared_ptr<Operation> System::Load(AssetKind kind, const Key& key) {
  // A load of what is already loaded, or on its way, shares the handle.
  if (key.isText) {
    // Only the first location matters, since that is the one the step below would load; the loop
    // ends after it.
    for (const auto& found : Locate(key, kind)) {
      const auto it = loads_.find(LoadKey(found, kind));
      if (it != loads_.end()) {
        // Each shared hand-out adds a reference, so each Load needs its own Release.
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
    // If another handle holds the location, it stays the shared one, and this operation loads on
    // its own with an empty cache_key_.
    if (!loads_.count(cache_key)) {
      op->cache_key_ = cache_key;
      loads_[cache_key] = op;
    }
  };
  // Claimed now and not in the step, so a second Load before the next pump already finds this
  // handle. While catalogs are loading the location may still change, and the claim waits for the
  // step.
  if (catalogs_loading_ == 0) {
    if (const auto found = Locate(key, kind); !found.empty()) claim(found.front());
  }
  WhenReady([this, op, kind, key, claim] {
    // The handle may have been released while the step was waiting; it is then completed without
    // loading anything.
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
    // The locations are copied into the callback, since the local `found` is gone once the step
    // returns.
    EnsureBundles(BundlesOf(*found), op, [this, op, kind, found = *found, each](std::optional<std::string> error) {
      if (error) return Fail(op, std::move(*error));
      LoadItems(kind, found, [this, op, each](std::vector<Item> items, std::string error) {
        if (!error.empty()) return Fail(op, std::move(error));
        // Runs for the items in order before the handle succeeds. An exception from `each` is
        // logged and neither skips the later items nor fails the load.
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
    // Adds up only what is missing: with bundles of 100 and 250 bytes and the first one cached,
    // the result is 250. A bundle counts as cached by its file size alone.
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
      // Comes after completion, so the callbacks have seen the handle first. One of them may have
      // released it already, and the test prevents a second release.
      if (autoRelease && op->IsValid()) Release(op);
    };
    if (!found) return finish(std::move(error));
    EnsureBundles(BundlesOf(*found), op, finish);
  });
  return op;
}

}  // namespace content
