#include "platform/engine/scene_manager.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace engine {

using nlohmann::json;

std::shared_ptr<GameObject> SceneRefs::Object(const json& ref) const {
  if (ref.is_null()) return nullptr;
  if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_string()) {
    throw SceneError("a reference must be {\"ref\": id} or null");
  }
  const auto id = ref["ref"].get<std::string>();
  auto it = objects_.find(id);
  if (it == objects_.end()) throw SceneError("reference to unknown object id '" + id + "'");
  return it->second;
}

std::shared_ptr<engine::Object> SceneRefs::AnyObject(const json& ref) const {
  auto go = Object(ref);
  if (!go) return nullptr;
  if (auto it = ref.find("component"); it != ref.end()) return Named(*go, *it);
  return go;
}

std::shared_ptr<Component> SceneRefs::Named(const GameObject& go, const json& type) const {
  if (!type.is_string()) throw SceneError("a reference's \"component\" must be a type name");
  const auto name = type.get<std::string>();
  if (!types_.Has(name)) throw SceneError("reference to unknown component type '" + name + "'");
  for (const auto& c : go.GetAllComponents()) {
    if (c->IsAlive() && types_.Is(name, *c)) return c;
  }
  return nullptr;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) { active_.handle = next_handle_++; }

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
  if (!builder) throw std::invalid_argument("RegisterScene: null builder");
  return Register({name, std::move(builder), std::nullopt});
}

int SceneManager::RegisterSceneFile(const std::string& name, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError("cannot read scene file " + file.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  json doc;
  try {
    doc = json::parse(buffer.str());
  } catch (const json::parse_error& e) {
    throw SceneError("scene file " + file.string() + ": " + e.what());
  }
  return RegisterSceneJson(name, std::move(doc));
}

int SceneManager::RegisterSceneJson(const std::string& name, json scene) {
  Validate(scene, name);
  return Register({name, nullptr, std::move(scene)});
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
  pending_.reset();
  const Entry entry = scenes_[static_cast<std::size_t>(index)];  // a builder may re-register scenes
  Load(entry, index);
}

void SceneManager::Validate(const json& scene, const std::string& name) const {
  const std::string where = "scene '" + name + "': ";
  if (!scene.is_object()) throw SceneError(where + "the scene must be a JSON object");
  if (!scene.contains("objects")) return;
  const auto& objects = scene["objects"];
  if (!objects.is_array()) throw SceneError(where + "\"objects\" must be an array");
  std::set<std::string> ids;
  for (const auto& o : objects) {
    if (!o.is_object() || !o.contains("id") || !o["id"].is_string() || o["id"].get<std::string>().empty()) {
      throw SceneError(where + "every object needs a non-empty string \"id\"");
    }
    const auto id = o["id"].get<std::string>();
    if (!ids.insert(id).second) throw SceneError(where + "duplicate object id '" + id + "'");
    if (o.contains("name") && !o["name"].is_string()) throw SceneError(where + "object '" + id + "': \"name\" must be a string");
    if (o.contains("active") && !o["active"].is_boolean()) throw SceneError(where + "object '" + id + "': \"active\" must be true or false");
    if (o.contains("parent") && !o["parent"].is_string()) throw SceneError(where + "object '" + id + "': \"parent\" must be an id");
    if (!o.contains("components")) continue;
    if (!o["components"].is_array()) throw SceneError(where + "object '" + id + "': \"components\" must be an array");
    for (const auto& c : o["components"]) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        throw SceneError(where + "object '" + id + "': every component needs a string \"type\"");
      }
      if (c.contains("fields") && !c["fields"].is_object()) {
        throw SceneError(where + "object '" + id + "': \"fields\" must be an object");
      }
    }
  }
  for (const auto& o : objects) {
    if (o.contains("parent") && !ids.count(o["parent"].get<std::string>())) {
      throw SceneError(where + "object '" + o["id"].get<std::string>() + "' has an unknown parent '" +
                       o["parent"].get<std::string>() + "'");
    }
  }
}

void SceneManager::Load(const Entry& entry, int build_index) {
  if (entry.json && entry.json->contains("objects")) {
    for (const auto& o : (*entry.json)["objects"]) {
      if (!o.contains("components")) continue;
      for (const auto& c : o["components"]) {
        const auto type = c["type"].get<std::string>();
        if (!engine_.types_.Has(type)) {
          engine_.log_.Error("Scene '" + entry.name + "' was not loaded: unknown component type '" + type + "'");
          return;
        }
      }
    }
  }

  engine_.DestroyAllObjects(true);
  active_ = Scene{next_handle_++, entry.name, build_index};

  ++engine_.loading_depth_;
  try {
    if (entry.builder) {
      entry.builder(engine_);
    } else {
      Build(*entry.json, entry.name);
    }
  } catch (const std::exception& e) {
    engine_.log_.Error("Scene '" + entry.name + "' failed to build: " + e.what());
  }
  if (--engine_.loading_depth_ == 0) engine_.WakeLoaded();
}

void SceneManager::Build(const json& scene, const std::string& name) {
  if (!scene.contains("objects")) return;
  const auto& objects = scene["objects"];
  std::map<std::string, std::shared_ptr<GameObject>> ids;
  for (const auto& o : objects) {
    const auto id = o["id"].get<std::string>();
    ids[id] = engine_.CreateGameObject(o.value("name", id));
  }
  for (const auto& o : objects) {
    const auto& go = ids[o["id"].get<std::string>()];
    if (o.contains("parent")) go->SetParent(ids[o["parent"].get<std::string>()]);
    if (!o.value("active", true)) go->SetActive(false);
  }

  struct Pending {
    std::shared_ptr<Component> component;
    const json* fields;
    std::string object_id, type;
  };
  std::vector<Pending> pending;
  static const json kNoFields = json::object();
  for (const auto& o : objects) {
    const auto id = o["id"].get<std::string>();
    const auto& go = ids[id];
    if (!o.contains("components")) continue;
    for (const auto& c : o["components"]) {
      const auto type = c["type"].get<std::string>();
      const json* fields = c.contains("fields") ? &c["fields"] : &kNoFields;
      std::shared_ptr<Component> made;
      if (type == "Transform") {
        made = go->GetTransform();
      } else if (type == "RectTransform") {
        made = go->GetComponent<RectTransform>();
        if (!made) made = go->AddComponent<RectTransform>();
      } else {
        made = go->AddComponent(engine_.types_.Create(type));
      }
      if (!made) {
        engine_.log_.Error("Scene '" + name + "': object '" + id + "' already has a " + type);
        continue;
      }
      pending.push_back({made, fields, id, type});
    }
  }

  const SceneRefs refs(ids, engine_.types_);
  for (const auto& p : pending) {
    try {
      p.component->Deserialize(*p.fields, refs);
    } catch (const std::exception& e) {
      engine_.log_.Error("Scene '" + name + "': object '" + p.object_id + "', " + p.type + ": " + e.what());
    }
  }
}

}  // namespace engine
