#pragma once
// The scene-file format, its error type and the references between a file's
// objects (SceneRefs, which components' Deserialize reads fields with).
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
// (SceneManager reads the files; its Validate, Build and ApplyFields are in
// scene_file.cc.)

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"

namespace engine {

class ComponentRegistry;

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

}  // namespace engine
