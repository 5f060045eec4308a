/*
 * Finds the catalog entries that keys name and the bundles those entries need. Locate collects one
 * key's locations in the order the catalogs were added to the list, Merge combines such lists by
 * mode and treats an empty outcome as an error, and BundlesOf gathers the bundles without repeats.
 * A key that is not text matches nothing.
 */
#include "platform/content/system_internal.h"

#include <algorithm>
#include <set>

namespace content {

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
  // Compared by address, so entries for one key in two catalogs are distinct and both stay.
  const auto same = [](const Found& a, const Found& b) { return a.location == b.location; };
  std::vector<Found> out;
  // With lists A, B and B, C: UseFirst gives A, B and ignores the second key, Union gives A, B, C,
  // and Intersection gives B.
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
        // With a single key the range after the first is empty and all_of holds, so its list
        // passes, less repeats.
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
      // The line break keeps url and name apart in the set's key; without it, ab with c and a with
      // bc would count as one bundle.
      if (bundle && seen.insert(bundle->url + "\n" + bundle->name).second) out.push_back(bundle);
    }
  }
  return out;
}

}  // namespace content
