#pragma once
// Scenes: a registry by name and build index (registration order), built from
// JSON scene files or from C++ builders. LoadScene (single mode) is carried
// out at the end of the current frame, or at the start of the next frame when
// requested between frames: every object except those kept across loads is
// destroyed, then the new scene is built and becomes the active scene.
// Objects and components made while a scene is built get their Awake/OnEnable
// only once the whole scene exists (in creation order), so fields and
// references set by the builder or the file are in place by then. Objects
// created at run time belong to the active scene.
//
// Scene file:
//   { "objects": [
//       { "id": "panel", "name": "Panel", "active": false, "parent": "canvas",
//         "components": [
//           { "type": "CanvasGroup", "fields": { "alpha": 1 } },
//           { "type": "Onload", "fields": { "m_WarningObj": { "ref": "panel" },
//                                           "m_WarningGroup": { "ref": "panel", "component": "CanvasGroup" } } } ] } ] }
// "id" (unique) is what references and "parent" name; "name" defaults to the
// id; "active" defaults to true. A reference is {"ref": id} for an object or
// {"ref": id, "component": type name} for a component; null is no reference.
// "Transform"/"RectTransform" entries set the object's transform.
// A malformed file (a parent cycle included) is refused when registered. An
// unknown component type fails the load before the current scene is
// replaced; a build that throws, or a scene without the component type
// expected of it (ExpectComponent), fails it after. A failed load is logged as
// an error naming the scene, its file and the object, and passed to the load
// failure handler. A field that fails to apply is logged by name and the
// component's other fields are still set; the load goes on.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"

namespace engine {

class ComponentRegistry;

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Scene {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
};

// Resolves object references while a scene file is applied.
class SceneRefs {
 public:
  SceneRefs(const std::map<std::string, std::shared_ptr<GameObject>>& objects, const ComponentRegistry& types)
      : objects_(objects), types_(types) {}

  // The object a reference names; null for a JSON null. Throws SceneError
  // for a malformed reference or an unknown id.
  [[nodiscard]] std::shared_ptr<GameObject> Object(const nlohmann::json& ref) const;
  // Any engine object: the named type's component for a component
  // reference, else the scene object; null for a JSON null.
  [[nodiscard]] std::shared_ptr<engine::Object> AnyObject(const nlohmann::json& ref) const;
  // A component reference: the named type's component on the object (or the
  // first T when no type is named), cast to T; null when absent.
  template <class T>
  [[nodiscard]] std::shared_ptr<T> Get(const nlohmann::json& ref) const {
    if constexpr (std::is_same_v<T, GameObject>) {
      return Object(ref);
    } else {
      auto go = Object(ref);
      if (!go) return nullptr;
      if (auto it = ref.find("component"); it != ref.end()) return std::dynamic_pointer_cast<T>(Named(*go, *it));
      return go->GetComponent<T>();
    }
  }

 private:
  std::shared_ptr<Component> Named(const GameObject& go, const nlohmann::json& type) const;
  const std::map<std::string, std::shared_ptr<GameObject>>& objects_;
  const ComponentRegistry& types_;
};

class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;
  static constexpr int kPersistentSceneHandle = -1;  // objects kept across loads

  explicit SceneManager(Engine& engine);

  // Each returns the scene's build index. A name registered again is replaced
  // in place. RegisterSceneFile parses the file now (throws SceneError).
  int RegisterScene(const std::string& name, Builder builder);
  int RegisterSceneFile(const std::string& name, const std::filesystem::path& file);
  int RegisterSceneJson(const std::string& name, nlohmann::json scene);

  // Loading the named scene must leave a live component of `type`; otherwise
  // the load has failed.
  void ExpectComponent(const std::string& scene, const std::string& type);
  // Called with the message of every failed load, after it is logged.
  void SetLoadFailureHandler(std::function<void(const std::string& message)> handler);

  // Throws std::invalid_argument for an unregistered name or index. The last
  // request in a frame wins.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);

  // Builds a scene file's objects into the active scene beside those already
  // there (scenes and templates that content loads); they wake once all are
  // built. Throws SceneError for a malformed scene or an unknown component
  // type, before anything is made. Returns the root objects in file order.
  std::vector<std::shared_ptr<GameObject>> Instantiate(const nlohmann::json& scene, const std::string& name);

  [[nodiscard]] Scene GetActiveScene() const { return active_; }
  [[nodiscard]] int SceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
  [[nodiscard]] bool HasPendingLoad() const { return pending_.has_value(); }

 private:
  friend class Engine;
  struct Entry {
    std::string name;
    Builder builder;
    std::optional<nlohmann::json> json;
    std::string file;  // empty for builders and JSON given in memory
  };
  int Register(Entry entry);
  void ApplyPendingLoad();  // Engine: frame boundaries
  void Load(const Entry& entry, int build_index);
  static std::string Describe(const Entry& entry);  // "Scene 'name' (file)"
  static void Validate(const nlohmann::json& scene, const std::string& where);
  // The objects made, by id.
  std::map<std::string, std::shared_ptr<GameObject>> Build(const nlohmann::json& scene, const std::string& where);
  void ApplyFields(Component& component, const nlohmann::json& fields, const SceneRefs& refs,
                   const std::string& where);
  void Fail(const std::string& message);
  [[nodiscard]] bool HasLiveComponent(const std::string& type) const;

  Engine& engine_;
  std::vector<Entry> scenes_;
  std::map<std::string, std::string> expected_;  // scene name -> component type
  std::function<void(const std::string&)> on_failure_;
  std::optional<int> pending_;
  Scene active_;
  int next_handle_ = 1;
};

}  // namespace engine
