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

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/scene_file.h"

namespace engine {

struct Scene {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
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
