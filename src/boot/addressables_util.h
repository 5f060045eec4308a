#pragma once
// AddressablesUtil: the scripts' thin static helpers over the engine's
// content-delivery system (key conversion, download-size query, dependency
// download, handle release, request limit), and Loader<T> with its closed
// loader types, one per asset kind. Main thread; no state of their own:
// every failure of the system reaches scripts through the handles.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/content/operation.h"
#include "platform/script/any.h"
#include "platform/script/collections.h"

class AddressablesUtil {
 public:
  AddressablesUtil() = delete;

  using Handle = std::shared_ptr<content::Operation>;
  using Keys = std::shared_ptr<script::List>;

  // The keys in order, or null for null; with `onlyString` only the texts.
  [[nodiscard]] static std::optional<std::vector<script::Any>> GetKeys(const Keys& keys, bool onlyString = false);
  // A handle whose result is the byte count still to download.
  [[nodiscard]] static Handle GetDownloadSizeAsync(const Keys& keys);
  [[nodiscard]] static Handle DownloadDependenciesAsync(const Keys& keys, int mode, bool autoReleaseHandle = false);
  static void Release(const Handle& handle);
  // WebRequestQueueExport.SetMaxConcurrentRequests.
  static void SetMaxConcurrentRequests(std::int32_t maxRequests);

  // Loads of one asset kind. Scripts reach these statics through the closed
  // types below; the template itself is not bound.
  template <content::AssetKind Kind>
  class Loader {
   public:
    static constexpr content::AssetKind kKind = Kind;
    // Called once per loaded asset.
    using Each = std::function<void(script::Any asset)>;

    [[nodiscard]] static Handle Load(const script::Any& key) { return LoadOne(Kind, key); }
    [[nodiscard]] static Handle LoadAssets(const Keys& keys, Each callback, int mode) {
      return LoadMany(Kind, keys, std::move(callback), mode);
    }
    // A handle of this loader's kind, single or list.
    static void Release(const Handle& handle) { ReleaseOf(Kind, handle); }
  };

  class Object : public Loader<content::AssetKind::Object> {};
  class Sprite : public Loader<content::AssetKind::Sprite> {};
  class Texture2D : public Loader<content::AssetKind::Texture2D> {};
  class AudioClip : public Loader<content::AssetKind::AudioClip> {};
  class TextAsset : public Loader<content::AssetKind::TextAsset> {};
  class GameObject : public Loader<content::AssetKind::GameObject> {};
  class Material : public Loader<content::AssetKind::Material> {};
  class IResourceLocator : public Loader<content::AssetKind::IResourceLocator> {};
  class ListString : public Loader<content::AssetKind::ListString> {};
  class IListString : public Loader<content::AssetKind::IListString> {};
  class ListIResourceLocator : public Loader<content::AssetKind::ListIResourceLocator> {};
  class Int64 : public Loader<content::AssetKind::Int64> {};
  class Boolean : public Loader<content::AssetKind::Boolean> {};
  class SceneInstance : public Loader<content::AssetKind::SceneInstance> {};

 private:
  static Handle LoadOne(content::AssetKind kind, const script::Any& key);
  static Handle LoadMany(content::AssetKind kind, const Keys& keys, std::function<void(script::Any)> each, int mode);
  static void ReleaseOf(content::AssetKind kind, const Handle& handle);
};
