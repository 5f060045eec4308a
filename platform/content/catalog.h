#pragma once
// Content catalogs: JSON documents that map keys (addresses and labels) to
// locations. Loading one gives a resource locator. The format is described
// in the README ("Content catalogs").

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

// What a location holds, and what a loader asks for.
enum class AssetKind {
  Object,  // any engine asset (as a request only)
  Sprite,
  Texture2D,
  AudioClip,
  TextAsset,
  GameObject,
  Material,
  IResourceLocator,
  ListString,
  IListString,
  ListIResourceLocator,
  Int64,
  Boolean,
  SceneInstance,
};

[[nodiscard]] std::optional<AssetKind> ParseAssetKind(std::string_view name);
[[nodiscard]] const char* AssetKindName(AssetKind kind);
// Whether a location of kind `held` serves a request for `wanted`.
[[nodiscard]] bool Serves(AssetKind held, AssetKind wanted);

// The text of a static member by class and member name, for `{Class.member}`
// placeholders; nullopt when there is no such text.
using PlaceholderLookup = std::function<std::optional<std::string>(std::string_view className, std::string_view member)>;

// `text` with every `{Class.member}` replaced by the member's text. Throws
// ContentError for an unknown member or an unclosed brace.
[[nodiscard]] std::string ExpandPlaceholders(std::string_view text, const PlaceholderLookup& lookup);

// A remote bundle: the file a location's data or dependency lives in,
// downloaded into the cache.
struct Bundle {
  std::string name;  // the cache file name; checked by IsSafeBundleName
  std::string url;   // as written: placeholders unexpanded, maybe relative
  std::uint64_t size = 0;
  std::string sha256;  // lowercase hex
  std::string source;  // the catalog's path or URL
};

struct Location {
  std::string key;                  // the address
  std::vector<std::string> labels;  // further keys
  AssetKind kind = AssetKind::TextAsset;
  // Where the data comes from: exactly one of a path or URL (as written, see
  // ResolveReference), a bundle name, or an inline value.
  std::string id;
  std::string bundle;
  std::optional<nlohmann::json> value;
  std::vector<std::string> dependencies;  // further bundles, fetched before the data
  std::size_t index = 0;                  // in its catalog
};

class ResourceLocator {
 public:
  ResourceLocator(std::string locatorId, std::string source, std::vector<Location> locations,
                  std::map<std::string, Bundle> bundles);

  [[nodiscard]] const std::string& LocatorId() const { return id_; }
  // The path or URL the catalog was read from; relative references in its
  // data resolve against it.
  [[nodiscard]] const std::string& Source() const { return source_; }
  // Every key (addresses first, then labels), each once, in catalog order.
  [[nodiscard]] std::vector<std::string> Keys() const;
  // The locations that a key names, in catalog order.
  [[nodiscard]] std::vector<const Location*> Locate(const std::string& key) const;
  [[nodiscard]] const Bundle* FindBundle(const std::string& name) const;
  [[nodiscard]] const std::vector<Location>& Locations() const { return locations_; }

 private:
  std::string id_;
  std::string source_;
  std::vector<Location> locations_;
  std::map<std::string, Bundle> bundles_;
};

// A name that can only name a file directly inside the cache folder: letters,
// digits, '.', '_' and '-', not starting with '.', at most 200 characters.
[[nodiscard]] bool IsSafeBundleName(std::string_view name);

// `ref` resolved against the path or URL `base` it was found in: against a
// URL by RFC 3986's rules; against a path, http(s) URLs and absolute paths
// stay as they are and relative paths join the base's folder.
[[nodiscard]] std::string ResolveAgainst(const std::string& base, const std::string& ref);

// A catalog's reference (a location's id, a bundle's url) as it reads now:
// its placeholders expanded with the lookup's current values, then resolved
// against the catalog's `source`. A catalog read over HTTP, and any bundle,
// may only name http(s) URLs. Throws ContentError naming what is wrong.
[[nodiscard]] std::string ResolveReference(const std::string& source, const std::string& ref,
                                           const PlaceholderLookup& lookup, bool httpOnly);

// Parses a catalog read from `source` (a file path or an http(s) URL).
// Every reference is checked as it reads at the parse; it is resolved again
// at each use, so a placeholder's member that scripts have set since (for
// `{URLConfig.remoteLoadPath}`) is what a later fetch uses. Throws
// ContentError naming what is wrong.
[[nodiscard]] std::shared_ptr<ResourceLocator> ParseCatalog(std::string_view text, const std::string& source,
                                                            const PlaceholderLookup& lookup);

}  // namespace content
