/*
 * Keeps the registered scenes and carries out loads in two steps. Registering parses and validates
 * JSON up front and stores an Entry; LoadScene only notes an index in pending_, and
 * ApplyPendingLoad later hands a copy of that entry to Load. Load replaces the objects and the
 * active scene, then runs the builder or Build, while Instantiate runs Build beside the objects
 * already there. Both raise the engine's loading_depth_ around the build, and whichever brings it
 * back to zero calls WakeLoaded.
 */
#include "platform/engine/scene_manager.h"

#include "platform/base/file_io.h"
#include "platform/engine/engine.h"

namespace engine {

using nlohmann::json;

// The first active scene takes handle 1, with no name and build index -1; loads take 2 and up.
SceneManager::SceneManager(Engine& engine) : engine_(engine) { active_.handle = next_handle_++; }

// A name already present keeps its index, so a load already pending for it will build the new
// entry.
int SceneManager::Register(Entry entry) {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == entry.name) {
      scenes_[i] = std::move(entry);
      return static_cast<int>(i);
    }
  }
  scenes_.push_back(std::move(entry));
  return static_cast<int>(scenes_.size() - 1);
}

int SceneManager::RegisterScene(const std::string& name, Builder builder) {
  // Load turns to the JSON whenever the builder is empty, and an entry made here has none.
  if (!builder) throw std::invalid_argument("RegisterScene: null builder");
  return Register({name, std::move(builder), std::nullopt, {}});
}

int SceneManager::RegisterSceneFile(const std::string& name, const std::filesystem::path& file) {
  std::string text;
  try {
    text = base::ReadWhole(file);
  } catch (const base::FileError& e) {
    throw SceneError("cannot read scene file " + file.string() + ": " + e.what());
  }
  Entry entry{name, nullptr, std::nullopt, file.string()};
  try {
    entry.json = json::parse(text);
  } catch (const json::parse_error& e) {
    throw SceneError("scene file " + file.string() + ": " + e.what());
  }
  // Validated before Register, so a bad file leaves an earlier scene of the same name as it was.
  Validate(*entry.json, Describe(entry) + ": ");
  return Register(std::move(entry));
}

int SceneManager::RegisterSceneJson(const std::string& name, json scene) {
  Entry entry{name, nullptr, std::move(scene), {}};
  Validate(*entry.json, Describe(entry) + ": ");
  return Register(std::move(entry));
}

void SceneManager::ExpectComponent(const std::string& scene, const std::string& type) { expected_[scene] = type; }

void SceneManager::SetLoadFailureHandler(std::function<void(const std::string&)> handler) {
  on_failure_ = std::move(handler);
}

std::string SceneManager::Describe(const Entry& entry) {
  return "Scene '" + entry.name + "'" + (entry.file.empty() ? "" : " (" + entry.file + ")");
}

void SceneManager::Fail(const std::string& message) {
  engine_.log_.Error(message);
  if (on_failure_) on_failure_(message);
}

bool SceneManager::HasLiveComponent(const std::string& type) const {
  for (const auto& go : engine_.AllGameObjects()) {
    for (const auto& c : go->GetAllComponents()) {
      if (c->IsAlive() && engine_.types_.Is(type, *c)) return true;
    }
  }
  return false;
}

void SceneManager::LoadScene(const std::string& name) {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) {
      pending_ = static_cast<int>(i);
      return;
    }
  }
  throw std::invalid_argument("Scene '" + name + "' is not registered");
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
    throw std::invalid_argument("Scene build index " + std::to_string(buildIndex) + " is out of range");
  }
  pending_ = buildIndex;
}

void SceneManager::ApplyPendingLoad() {
  const int index = *pending_;
  // Cleared before the load, so that a LoadScene call made while the scene is being built stays
  // pending instead of being wiped.
  pending_.reset();
  const Entry entry = scenes_[static_cast<std::size_t>(index)];  // a builder may re-register scenes
  Load(entry, index);
}

void SceneManager::Load(const Entry& entry, int build_index) {
  const std::string where = Describe(entry);
  if (entry.json && entry.json->contains("objects")) {
    for (const auto& o : (*entry.json)["objects"]) {
      if (!o.contains("components")) continue;
      for (const auto& c : o["components"]) {
        const auto type = c["type"].get<std::string>();
        if (!engine_.types_.Has(type)) {
          Fail(where + " was not loaded: object '" + o["id"].get<std::string>() + "': unknown component type '" +
               type + "'");
          return;
        }
      }
    }
  }

  // From here on a failure does not bring the old scene back; the new one stays active with
  // whatever was built.
  engine_.DestroyAllObjects(true);
  active_ = Scene{next_handle_++, entry.name, build_index};

  std::optional<std::string> failure;
  ++engine_.loading_depth_;
  try {
    if (entry.builder) {
      entry.builder(engine_);
    } else {
      Build(*entry.json, where);
    }
  } catch (const std::exception& e) {
    failure = where + " failed to build: " + e.what();
  }
  // Checked before WakeLoaded, so a component that an Awake would add comes too late to count. A
  // build error takes precedence over this one.
  if (auto it = expected_.find(entry.name); !failure && it != expected_.end() && !HasLiveComponent(it->second)) {
    failure = where + " has no '" + it->second + "' component";
  }
  // An Instantiate inside a builder takes the depth from 1 to 2 and back to 1, so nothing wakes
  // until the outer load reaches 0.
  if (--engine_.loading_depth_ == 0) engine_.WakeLoaded();
  if (failure) Fail(*failure);
}

std::vector<std::shared_ptr<GameObject>> SceneManager::Instantiate(const json& scene, const std::string& name) {
  engine_.RequireMainThread("SceneManager::Instantiate");
  const std::string where = "Scene '" + name + "'";
  Validate(scene, where + ": ");
  if (scene.contains("objects")) {
    for (const auto& o : scene["objects"]) {
      if (!o.contains("components")) continue;
      for (const auto& c : o["components"]) {
        const auto type = c["type"].get<std::string>();
        if (!engine_.types_.Has(type)) {
          throw SceneError(where + ": object '" + o["id"].get<std::string>() + "': unknown component type '" + type + "'");
        }
      }
    }
  }
  std::map<std::string, std::shared_ptr<GameObject>> made;
  ++engine_.loading_depth_;
  try {
    made = Build(scene, where);
  } catch (...) {
    // The depth must drop on failure too, or it would not return to zero and later builds would
    // stay unwoken.
    if (--engine_.loading_depth_ == 0) engine_.WakeLoaded();
    throw;
  }
  if (--engine_.loading_depth_ == 0) engine_.WakeLoaded();
  std::vector<std::shared_ptr<GameObject>> roots;
  if (!scene.contains("objects")) return roots;
  for (const auto& o : scene["objects"]) {
    // The map is sorted by id, so the file is walked again to return the roots in file order.
    if (!o.contains("parent")) roots.push_back(made[o["id"].get<std::string>()]);
  }
  return roots;
}

}  // namespace engine
