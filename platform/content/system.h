#pragma once
// The content-delivery system: the catalogs' resource locators, loads by key
// and kind, download-size queries, dependency downloads into the disk cache,
// and the release of operation handles. One per engine (an engine service);
// its calls and its handles' completions are on the main thread, which it
// pumps once a frame. Fetches run on the I/O threads through the
// process-wide web-request queue; cache writes, file reads, hash checks and
// the decoding of assets run on the file threads, several at once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/catalog.h"
#include "platform/content/disk_cache.h"
#include "platform/content/http_fetch.h"
#include "platform/content/operation.h"
#include "platform/engine/engine.h"

namespace content {

// A key as scripts give it; only texts name content.
struct Key {
  std::string text;
  bool isText = true;
  static Key Other(std::string shown) { return Key{std::move(shown), false}; }
};

// A location and the catalog that holds it.
struct LocatedContent {
  std::shared_ptr<ResourceLocator> locator;
  const Location* location;
};

class System {
 public:
  explicit System(engine::Engine& engine);
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  static System& Of(engine::Engine& engine) { return engine.Service<System>(); }

  // --- Settings (before the first load) ---
  void SetPlaceholderLookup(PlaceholderLookup lookup) { lookup_ = std::move(lookup); }
  [[nodiscard]] bool HasPlaceholderLookup() const { return static_cast<bool>(lookup_); }
  // Default: "content-cache" under the engine's data path.
  void SetCacheFolder(std::filesystem::path folder) { cache_ = DiskCache(std::move(folder)); }
  [[nodiscard]] const DiskCache& Cache() const { return cache_; }
  void SetFetchOptions(FetchOptions options) { fetch_ = std::move(options); }

  // --- Catalogs ---
  // Loads a catalog from a file path or an http(s) URL and adds its locator.
  // Loads asked for meanwhile wait for it.
  std::shared_ptr<Operation> LoadCatalog(const std::string& pathOrUrl);
  [[nodiscard]] const std::vector<std::shared_ptr<ResourceLocator>>& Locators() const { return locators_; }

  // --- Operations ---
  // One asset of `kind` (the first location of the key that serves it).
  std::shared_ptr<Operation> Load(AssetKind kind, const Key& key);
  // Every asset of `kind` for the keys under `mode`; `each` is called per
  // asset, in order, before the handle's Completed callbacks.
  std::shared_ptr<Operation> LoadAll(AssetKind kind, const std::vector<Key>& keys, int mode,
                                     std::function<void(const Item&)> each);
  // The bytes of the keys' bundles that are not in the cache yet.
  std::shared_ptr<Operation> GetDownloadSize(const std::vector<Key>& keys);
  // Fetches the keys' bundles into the cache; with `autoRelease` the handle
  // is released once its Completed callbacks have run.
  std::shared_ptr<Operation> DownloadDependencies(const std::vector<Key>& keys, int mode, bool autoRelease);
  // Takes one reference back. Throws ContentError for a handle that is no
  // longer valid.
  void Release(const std::shared_ptr<Operation>& handle);

  // Runs what the I/O and file threads handed back, then due completions.
  void Pump();
  // Any thread: runs `fn` on the main thread at the next pump (dropped once
  // the system is gone).
  void Post(std::function<void()> fn);

  // Handles holding references.
  [[nodiscard]] std::size_t LiveLoads() const { return loads_.size(); }

 private:
  using Found = LocatedContent;
  using Failable = std::function<void(std::optional<std::string> error)>;
  struct Mailbox;
  // Any thread: queues `fn` for the next pump; dropped once the system is gone.
  static void PostTo(const std::shared_ptr<Mailbox>& mailbox, std::function<void()> fn);

  std::shared_ptr<Operation> Make(Operation::Shape shape, AssetKind kind, std::string description);
  void WhenReady(std::function<void()> step);
  [[nodiscard]] std::vector<Found> Locate(const Key& key, std::optional<AssetKind> kind) const;
  [[nodiscard]] std::optional<std::vector<Found>> Merge(const std::vector<Key>& keys, int mode,
                                                        std::optional<AssetKind> kind, std::string& error) const;
  [[nodiscard]] static std::vector<const Bundle*> BundlesOf(const std::vector<Found>& found);

  using ItemDone = std::function<void(std::optional<Item> item, std::string error)>;
  using BytesDone = std::function<void(std::optional<std::string> bytes, std::string error)>;

  // Fetching: bundles into the cache, data over HTTP, local files on a file
  // thread; each `done` runs on the main thread.
  void EnsureBundles(const std::vector<const Bundle*>& bundles, const std::shared_ptr<Operation>& op, Failable done);
  void FetchBundle(const Bundle& bundle, Failable done);
  void FetchText(const std::string& url, std::size_t max_bytes, BytesDone done);
  void ReadLocal(const std::string& path, BytesDone done);

  // Decoding: what needs nothing of the main thread is read and decoded on a
  // file thread; scenes and catalogs are finished on the main thread.
  void LoadItems(AssetKind kind, std::vector<Found> found, std::function<void(std::vector<Item>, std::string)> done);
  void LoadItem(AssetKind wanted, const Found& found, ItemDone done);
  void DecodeOnFileThread(AssetKind kind, const Found& found, std::function<std::string()> read, ItemDone done);
  void Decode(AssetKind kind, const Found& found, std::string bytes, ItemDone done);
  void DecodeOnMain(AssetKind kind, const Found& found, const std::string& bytes, ItemDone done);
  void LoadCatalogList(const std::vector<std::string>& refs, const std::string& source, ItemDone done);
  void ParseAndAddCatalog(const std::string& text, const std::string& source, ItemDone done);

  void Succeed(const std::shared_ptr<Operation>& op, std::optional<Item> result, std::vector<Item> results = {});
  void Fail(const std::shared_ptr<Operation>& op, std::string message);
  void Complete(const std::shared_ptr<Operation>& op);
  static void DropResult(Operation& op);

  engine::Engine& engine_;
  PlaceholderLookup lookup_;
  DiskCache cache_;
  FetchOptions fetch_;
  std::shared_ptr<Mailbox> mailbox_;
  engine::Engine::HookId hook_;

  std::vector<std::shared_ptr<ResourceLocator>> locators_;
  int catalogs_loading_ = 0;
  std::vector<std::function<void()>> deferred_;
  std::map<std::string, std::shared_ptr<Operation>> loads_;  // shared loads by location and kind
  std::map<std::string, std::vector<Failable>> fetching_;   // bundle downloads under way, by name
};

}  // namespace content
