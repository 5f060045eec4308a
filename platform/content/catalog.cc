#include "platform/content/catalog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <utility>

#include "platform/content/errors.h"
#include "platform/content/http_fetch.h"
#include "platform/websocket/url.h"

namespace content {

namespace {

using nlohmann::json;

constexpr std::array<std::pair<AssetKind, const char*>, 14> kKinds{{
    {AssetKind::Object, "Object"},
    {AssetKind::Sprite, "Sprite"},
    {AssetKind::Texture2D, "Texture2D"},
    {AssetKind::AudioClip, "AudioClip"},
    {AssetKind::TextAsset, "TextAsset"},
    {AssetKind::GameObject, "GameObject"},
    {AssetKind::Material, "Material"},
    {AssetKind::IResourceLocator, "IResourceLocator"},
    {AssetKind::ListString, "ListString"},
    {AssetKind::IListString, "IListString"},
    {AssetKind::ListIResourceLocator, "ListIResourceLocator"},
    {AssetKind::Int64, "Int64"},
    {AssetKind::Boolean, "Boolean"},
    {AssetKind::SceneInstance, "SceneInstance"},
}};

bool IsEngineAsset(AssetKind kind) {
  switch (kind) {
    case AssetKind::Sprite:
    case AssetKind::Texture2D:
    case AssetKind::AudioClip:
    case AssetKind::TextAsset:
    case AssetKind::GameObject:
    case AssetKind::Material:
      return true;
    default:
      return false;
  }
}

bool IsTextList(AssetKind kind) { return kind == AssetKind::ListString || kind == AssetKind::IListString; }

std::string Where(std::size_t index) { return "location " + std::to_string(index) + ": "; }

std::string RequireText(const json& object, const char* field, const std::string& where) {
  const auto it = object.find(field);
  if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) {
    throw ContentError(where + "\"" + field + "\" must be a non-empty text");
  }
  return it->get<std::string>();
}

std::vector<std::string> TextList(const json& object, const char* field, const std::string& where) {
  std::vector<std::string> out;
  const auto it = object.find(field);
  if (it == object.end()) return out;
  if (!it->is_array()) throw ContentError(where + "\"" + field + "\" must be an array of texts");
  for (const auto& item : *it) {
    if (!item.is_string()) throw ContentError(where + "\"" + field + "\" must be an array of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
  for (const auto& [kind, text] : kKinds) {
    if (name == text) return kind;
  }
  return std::nullopt;
}

const char* AssetKindName(AssetKind kind) {
  for (const auto& [k, text] : kKinds) {
    if (k == kind) return text;
  }
  return "?";
}

bool Serves(AssetKind held, AssetKind wanted) {
  if (held == wanted) return true;
  if (wanted == AssetKind::Object) return IsEngineAsset(held);
  if (IsTextList(held) && IsTextList(wanted)) return true;
  // A sprite's image serves as a texture and a texture's as a sprite.
  return (held == AssetKind::Sprite && wanted == AssetKind::Texture2D) ||
         (held == AssetKind::Texture2D && wanted == AssetKind::Sprite);
}

std::string ExpandPlaceholders(std::string_view text, const PlaceholderLookup& lookup) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto open = text.find('{', at);
    if (open == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    const auto close = text.find('}', open);
    if (close == std::string_view::npos) throw ContentError("unclosed placeholder in '" + std::string(text) + "'");
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto dot = name.rfind('.');
    std::optional<std::string> value;
    if (dot != std::string_view::npos && dot > 0 && dot + 1 < name.size() && lookup) {
      value = lookup(name.substr(0, dot), name.substr(dot + 1));
    }
    if (!value) throw ContentError("unknown placeholder {" + std::string(name) + "} in '" + std::string(text) + "'");
    out.append(*value);
    at = close + 1;
  }
  return out;
}

bool IsSafeBundleName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

std::string ResolveAgainst(const std::string& base, const std::string& ref) {
  // Against a URL by the URL rules: a reference with a scheme (a file: URL
  // included) stands alone, a path resolves on the catalog's server.
  if (IsHttpUrl(base)) return websocket::ResolveUrl(base, ref);
  if (IsHttpUrl(ref) || std::filesystem::path(ref).is_absolute()) return ref;
  return (std::filesystem::path(base).parent_path() / ref).lexically_normal().string();
}

ResourceLocator::ResourceLocator(std::string locatorId, std::string source, std::vector<Location> locations,
                                 std::map<std::string, Bundle> bundles)
    : id_(std::move(locatorId)),
      source_(std::move(source)),
      locations_(std::move(locations)),
      bundles_(std::move(bundles)) {}

std::vector<std::string> ResourceLocator::Keys() const {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto& l : locations_) {
    if (seen.insert(l.key).second) out.push_back(l.key);
  }
  for (const auto& l : locations_) {
    for (const auto& label : l.labels) {
      if (seen.insert(label).second) out.push_back(label);
    }
  }
  return out;
}

std::vector<const Location*> ResourceLocator::Locate(const std::string& key) const {
  std::vector<const Location*> out;
  for (const auto& l : locations_) {
    if (l.key == key || std::find(l.labels.begin(), l.labels.end(), key) != l.labels.end()) out.push_back(&l);
  }
  return out;
}

const Bundle* ResourceLocator::FindBundle(const std::string& name) const {
  const auto it = bundles_.find(name);
  return it == bundles_.end() ? nullptr : &it->second;
}

std::string ResolveReference(const std::string& source, const std::string& ref, const PlaceholderLookup& lookup,
                             bool httpOnly) {
  const std::string resolved = ResolveAgainst(source, ExpandPlaceholders(ref, lookup));
  if (IsHttpUrl(resolved)) {
    (void)ParseHttpUrl(resolved);
  } else if (httpOnly) {
    throw ContentError(IsHttpUrl(source) ? "a catalog read over HTTP may not name a local file: " + resolved
                                         : "not an http or https URL: " + resolved);
  }
  return resolved;
}

std::shared_ptr<ResourceLocator> ParseCatalog(std::string_view text, const std::string& source,
                                              const PlaceholderLookup& lookup) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw ContentError("catalog " + source + " is not JSON: " + e.what());
  }
  const bool remote = IsHttpUrl(source);
  try {
    if (!doc.is_object()) throw ContentError("the catalog must be a JSON object");
    std::string locatorId = source;
    if (doc.contains("id")) locatorId = RequireText(doc, "id", "");

    std::map<std::string, Bundle> bundles;
    if (doc.contains("bundles")) {
      const auto& list = doc["bundles"];
      if (!list.is_object()) throw ContentError("\"bundles\" must be an object of bundles by name");
      for (const auto& [name, b] : list.items()) {
        const std::string where = "bundle '" + name + "': ";
        if (!IsSafeBundleName(name)) {
          throw ContentError(where + "a bundle name may hold only letters, digits, '.', '_' and '-' and may not start "
                                     "with '.'");
        }
        if (!b.is_object()) throw ContentError(where + "must be an object");
        Bundle bundle;
        bundle.name = name;
        bundle.url = RequireText(b, "url", where);
        bundle.source = source;
        try {
          (void)ResolveReference(source, bundle.url, lookup, true);
        } catch (const ContentError& e) {
          throw ContentError(where + "\"url\" must be an http or https URL: " + e.what());
        }
        if (!b.contains("size") || !b["size"].is_number_unsigned()) {
          throw ContentError(where + "\"size\" must be a byte count");
        }
        bundle.size = b["size"].get<std::uint64_t>();
        bundle.sha256 = RequireText(b, "sha256", where);
        std::transform(bundle.sha256.begin(), bundle.sha256.end(), bundle.sha256.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (bundle.sha256.size() != 64 ||
            !std::all_of(bundle.sha256.begin(), bundle.sha256.end(), [](char c) { return std::isxdigit(c); })) {
          throw ContentError(where + "\"sha256\" must be 64 hexadecimal digits");
        }
        bundles.emplace(name, std::move(bundle));
      }
    }

    std::vector<Location> locations;
    if (!doc.contains("locations") || !doc["locations"].is_array()) {
      throw ContentError("\"locations\" must be an array");
    }
    for (const auto& l : doc["locations"]) {
      const std::string where = Where(locations.size());
      if (!l.is_object()) throw ContentError(where + "must be an object");
      Location location;
      location.index = locations.size();
      location.key = RequireText(l, "key", where);
      location.labels = TextList(l, "labels", where);
      const auto kind = ParseAssetKind(RequireText(l, "kind", where));
      if (!kind || *kind == AssetKind::Object) throw ContentError(where + "unknown \"kind\"");
      location.kind = *kind;
      const int sources = static_cast<int>(l.contains("id")) + static_cast<int>(l.contains("bundle")) +
                          static_cast<int>(l.contains("value"));
      if (sources != 1) throw ContentError(where + "needs exactly one of \"id\", \"bundle\" and \"value\"");
      if (l.contains("id")) {
        location.id = RequireText(l, "id", where);
        try {
          (void)ResolveReference(source, location.id, lookup, remote);
        } catch (const ContentError& e) {
          throw ContentError(where + e.what());
        }
      } else if (l.contains("bundle")) {
        location.bundle = RequireText(l, "bundle", where);
      } else {
        location.value = l["value"];
      }
      location.dependencies = TextList(l, "dependencies", where);
      std::vector<std::string> named = location.dependencies;
      if (!location.bundle.empty()) named.push_back(location.bundle);
      for (const auto& name : named) {
        if (!bundles.count(name)) throw ContentError(where + "unknown bundle '" + name + "'");
      }
      locations.push_back(std::move(location));
    }
    return std::make_shared<ResourceLocator>(std::move(locatorId), source, std::move(locations), std::move(bundles));
  } catch (const ContentError& e) {
    throw ContentError("catalog " + source + ": " + e.what());
  } catch (const json::exception& e) {
    throw ContentError("catalog " + source + ": " + e.what());
  }
}

}  // namespace content
