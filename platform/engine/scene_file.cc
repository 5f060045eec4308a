// Scene files: references between their objects, the checks a file passes
// when it is registered (a parent cycle among them, in one visit per
// object), and building its objects and fields.
#include <map>
#include <set>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"

namespace engine {

using nlohmann::json;

// Looks the id up in the map Build filled, so an object is found wherever it stands in the file.
// JSON null gives no object; a bare string such as "panel", or an id not in the map, throws.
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

// A type name the registry lacks throws, while a known type that the object does not carry gives
// null. With several matches, the first live one in GetAllComponents order is returned.
std::shared_ptr<Component> SceneRefs::Named(const GameObject& go, const json& type) const {
  if (!type.is_string()) throw SceneError("a reference's \"component\" must be a type name");
  const auto name = type.get<std::string>();
  if (!types_.Has(name)) throw SceneError("reference to unknown component type '" + name + "'");
  for (const auto& c : go.GetAllComponents()) {
    if (c->IsAlive() && types_.Is(name, *c)) return c;
  }
  return nullptr;
}

// Checks the file's own shape and throws at the first failure. Component type names are not looked
// up here; Load and Instantiate do that. Build reads ids, parents and types without checking them
// again, so it relies on this having passed.
void SceneManager::Validate(const json& scene, const std::string& where) {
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
  // Each object is visited once: a walk up from an object not yet seen
  // marks its path, and ends at a root, at an object an earlier walk cleared,
  // or back on its own path (a cycle). Walks start in id order, so the object
  // named is the first (by id) whose chain comes round.
  std::map<std::string, std::size_t> index;
  // Numbers follow file order while the map iterates in id order: objects listed as b, a get b 0
  // and a 1, yet the walks below start at a.
  for (const auto& o : objects) index.emplace(o["id"].get<std::string>(), index.size());
  constexpr std::size_t kRoot = static_cast<std::size_t>(-1);
  std::vector<std::size_t> parent(index.size(), kRoot);
  // Parents need a pass of their own because a child may be listed before its parent.
  for (const auto& o : objects) {
    if (!o.contains("parent")) continue;
    const auto id = o["id"].get<std::string>();
    const auto name = o["parent"].get<std::string>();
    const auto it = index.find(name);
    if (it == index.end()) throw SceneError(where + "object '" + id + "' has an unknown parent '" + name + "'");
    parent[index[id]] = it->second;
  }
  enum class Seen : unsigned char { No, OnPath, Cleared };
  std::vector<Seen> seen(index.size(), Seen::No);
  std::vector<std::size_t> path;
  for (const auto& [id, first] : index) {
    path.clear();
    std::size_t at = first;
    // With a's parent b and b's parent a, the walk from a marks a, then b, then meets a again
    // while it is OnPath, and the error names a. An object that is its own parent is caught after
    // one step.
    for (; at != kRoot && seen[at] == Seen::No; at = parent[at]) {
      seen[at] = Seen::OnPath;
      path.push_back(at);
    }
    if (at != kRoot && seen[at] == Seen::OnPath) throw SceneError(where + "object '" + id + "' is in a parent cycle");
    // Without this, a second child of the same parent would find that parent still OnPath and be
    // taken for a cycle.
    for (const std::size_t p : path) seen[p] = Seen::Cleared;
  }
}

// Works in passes: make the objects, link parents and set the active flag, add components, then
// apply fields. Each pass relies on the one before being complete, so parents and references may
// point forward in the file.
std::map<std::string, std::shared_ptr<GameObject>> SceneManager::Build(const json& scene, const std::string& where) {
  std::map<std::string, std::shared_ptr<GameObject>> ids;
  if (!scene.contains("objects")) return ids;
  const auto& objects = scene["objects"];
  for (const auto& o : objects) {
    const auto id = o["id"].get<std::string>();
    ids[id] = engine_.CreateGameObject(o.value("name", id));
  }
  for (const auto& o : objects) {
    const auto& go = ids[o["id"].get<std::string>()];
    // Validate has ruled out cycles.
    if (o.contains("parent")) engine_.SetParent(*go, ids[o["parent"].get<std::string>()], true);
    if (!o.value("active", true)) go->SetActive(false);
  }

  // A component still to be filled. The fields pointer leads into the scene's JSON or to
  // kNoFields, so that JSON must stay alive and unchanged until the last pass is over.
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
      // A component without "fields" still gets its Deserialize call, with an empty object.
      const json* fields = c.contains("fields") ? &c["fields"] : &kNoFields;
      std::shared_ptr<Component> made;
      try {
        if (type == "Transform") {
          made = go->GetTransform();
        } else if (type == "RectTransform") {
          made = go->GetComponent<RectTransform>();
          if (!made) made = go->AddComponent<RectTransform>();
        } else {
          made = go->AddComponent(engine_.types_.Create(type));
        }
      } catch (const std::exception& e) {
        throw SceneError("object '" + id + "', " + type + ": " + e.what());
      }
      // A null result drops this entry together with its fields, and the build goes on with the
      // next component.
      if (!made) {
        engine_.log_.Error(where + ": object '" + id + "' already has a " + type);
        continue;
      }
      pending.push_back({made, fields, id, type});
    }
  }

  // Fields wait until all components are in place, so one can refer to a component of an object
  // listed later.
  const SceneRefs refs(ids, engine_.types_);
  for (const auto& p : pending) {
    ApplyFields(*p.component, *p.fields, refs, where + ": object '" + p.object_id + "', " + p.type);
  }
  return ids;
}

// Tries all fields at once and probes them singly only if that throws. With a, b and c where b is
// bad, the probes log b, then a and c are set together. Deserialize can therefore run several
// times on one component and must bear getting the same field again.
void SceneManager::ApplyFields(Component& component, const json& fields, const SceneRefs& refs,
                               const std::string& where) {
  try {
    component.Deserialize(fields, refs);
    return;
  } catch (const std::exception& whole) {
    // Find the fields that fail on their own and report each; then set all
    // the others together (a component may read one field beside another).
    json good = json::object();
    for (const auto& [key, value] : fields.items()) {
      json single = json::object();
      single[key] = value;
      try {
        component.Deserialize(single, refs);
        good[key] = value;
      } catch (const std::exception& e) {
        engine_.log_.Error(where + ": field '" + key + "': " + e.what());
      }
    }
    // Each field passes alone, or there were none, so the error belongs to the whole set; the last
    // step would only repeat the call that failed.
    if (good.size() == fields.size()) {
      engine_.log_.Error(where + ": " + whole.what());
      return;
    }
    try {
      component.Deserialize(good, refs);
    } catch (const std::exception& e) {
      engine_.log_.Error(where + ": " + e.what());
    }
  }
}

}  // namespace engine
