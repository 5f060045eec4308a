/*
 * Passes script requests on to the engine's content system, translating at the border. Script keys
 * become content::Key values on the way in, and loaded items become script values on the way back
 * through the callback. The loader types funnel into LoadOne, LoadMany and ReleaseOf, which take
 * the asset kind as an ordinary argument, so this code is not repeated for each kind.
 */
#include "src/boot/addressables_util.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/content/catalog.h"
#include "platform/content/content_values.h"
#include "platform/content/system.h"
#include "platform/content/web_request_queue.h"
#include "platform/engine/engine.h"
#include "src/boot/content_system.h"

namespace {

content::System& System() { return ContentSystem(engine::Engine::Get()); }

// Only texts name content; any other key is kept, shown, and finds nothing.
content::Key ToKey(const script::Any& key) {
  using Kind = script::Any::Kind;
  switch (key.kind()) {
    case Kind::String:
      return content::Key{key.AsString()};
    case Kind::Undefined:
    case Kind::Null:
      return content::Key::Other("null");
    case Kind::Boolean:
      return content::Key::Other(key.AsBool() ? "true" : "false");
    case Kind::Number:
    case Kind::BigInt: {
      std::string shown = std::to_string(key.AsNumber());
      // std::to_string on a double prints six decimals, so 7 would show as "7.000000"; a whole
      // number is printed again as "7", while 1.5 stays "1.500000".
      if (key.AsNumber() == static_cast<double>(key.AsInteger())) shown = std::to_string(key.AsInteger());
      return content::Key::Other(std::move(shown));
    }
    default:
      return content::Key::Other("(an object)");
  }
}

std::vector<content::Key> ToKeys(const AddressablesUtil::Keys& keys) {
  std::vector<content::Key> out;
  // A null list turns into an empty one here, so the system cannot tell the two apart; GetKeys
  // does keep the difference.
  if (!keys) return out;
  for (const auto& key : keys->items()) out.push_back(ToKey(key));
  return out;
}

}  // namespace

std::optional<std::vector<script::Any>> AddressablesUtil::GetKeys(const Keys& keys, bool onlyString) {
  if (!keys) return std::nullopt;
  std::vector<script::Any> out;
  for (const auto& key : keys->items()) {
    if (!onlyString || key.kind() == script::Any::Kind::String) out.push_back(key);
  }
  return out;
}

AddressablesUtil::Handle AddressablesUtil::GetDownloadSizeAsync(const Keys& keys) {
  return System().GetDownloadSize(ToKeys(keys));
}

AddressablesUtil::Handle AddressablesUtil::DownloadDependenciesAsync(const Keys& keys, int mode,
                                                                     bool autoReleaseHandle) {
  return System().DownloadDependencies(ToKeys(keys), mode, autoReleaseHandle);
}

void AddressablesUtil::Release(const Handle& handle) { System().Release(handle); }

void AddressablesUtil::SetMaxConcurrentRequests(std::int32_t maxRequests) {
  content::WebRequestQueueExport::SetMaxConcurrentRequests(maxRequests);
}

AddressablesUtil::Handle AddressablesUtil::LoadOne(content::AssetKind kind, const script::Any& key) {
  return System().Load(kind, ToKey(key));
}

AddressablesUtil::Handle AddressablesUtil::LoadMany(content::AssetKind kind, const Keys& keys,
                                                    std::function<void(script::Any)> each, int mode) {
  std::function<void(const content::Item&)> forward;
  // An empty callback must leave forward empty as well: a wrapper around it would look callable
  // and throw std::bad_function_call when invoked. The wrapper owns the callback, so it can
  // outlive this call.
  if (each) forward = [each = std::move(each)](const content::Item& item) { each(content::ToAny(item)); };
  return System().LoadAll(kind, ToKeys(keys), mode, std::move(forward));
}

void AddressablesUtil::ReleaseOf(content::AssetKind kind, const Handle& handle) {
  // Single and list handles both pass if their kind matches. A Sprite handle given to Texture2D's
  // Release throws before anything is released, so it remains held. A null handle skips the test,
  // as it has no kind to read.
  if (handle && (handle->kind() != kind || (handle->shape() != content::Operation::Shape::Asset &&
                                            handle->shape() != content::Operation::Shape::AssetList))) {
    throw std::invalid_argument(std::string("not a handle of ") + content::AssetKindName(kind) + ": " +
                                handle->Description());
  }
  System().Release(handle);
}
