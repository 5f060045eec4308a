// Engine.Object, Engine.GameObject, Engine.Component, Engine.Transform and
// Engine.RectTransform.
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "platform/script/engine_bindings/component_type.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Transform;

using engine_bindings::ComponentTypeOf;

std::shared_ptr<Component> FindComponent(const GameObject& go, const engine_bindings::ComponentType& type) {
  for (const auto& c : go.GetAllComponents()) {
    if (type.Matches(c)) return c;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Component>> FindComponents(const GameObject& go, const engine_bindings::ComponentType& type) {
  std::vector<std::shared_ptr<Component>> out;
  for (const auto& c : go.GetAllComponents()) {
    if (type.Matches(c)) out.push_back(c);
  }
  return out;
}

const script::Registration kObjects([] {
  engine_bindings::MainThreadClass<Object>("Engine.Object", {"IsAlive"})
      .Property("name", &Object::GetName, [](Object& o, std::string name) { o.SetName(std::move(name)); })
      .Method("GetInstanceID", &Object::GetInstanceID)
      .Method("ToString", [](const Object& o) { return o.GetName() + " (" + o.TypeName() + ")"; })
      // The liveness test: false for null and for destroyed objects.
      .StaticMethod("IsAlive", [](const std::shared_ptr<Object>& o) { return engine::IsAlive(o); })
      .StaticMethod("Destroy", [](const std::shared_ptr<Object>& o) { engine::Engine::Destroy(o); })
      .StaticMethod("DestroyImmediate", [](const std::shared_ptr<Object>& o) { engine::Engine::DestroyImmediate(o); })
      .StaticMethod("DontDestroyOnLoad", [](const std::shared_ptr<Object>& o) { engine::Engine::DontDestroyOnLoad(o); });

  engine_bindings::MainThreadClass<GameObject>("Engine.GameObject")
      .Base<Object>()
      .Constructor([] { return engine::Engine::Get().CreateGameObject(); },
                   [](const std::string& name) { return engine::Engine::Get().CreateGameObject(name); })
      // The first live object active in the hierarchy with this name, or null.
      .StaticMethod("Find",
                    [](const std::string& name) -> std::shared_ptr<GameObject> {
                      for (const auto& go : engine::Engine::Get().AllGameObjects()) {
                        if (go->ActiveInHierarchy() && go->GetName() == name) return go;
                      }
                      return nullptr;
                    })
      .Property("activeSelf", &GameObject::ActiveSelf)
      .Property("activeInHierarchy", &GameObject::ActiveInHierarchy)
      .Method("SetActive", &GameObject::SetActive)
      .Property("transform", &GameObject::GetTransform)
      .Method("GetComponent",
              [](const GameObject& go, script::EnvState& st, v8::Local<v8::Value> type) {
                return FindComponent(go, ComponentTypeOf(st, type, "GetComponent"));
              })
      .Method("GetComponents",
              [](const GameObject& go, script::EnvState& st, v8::Local<v8::Value> type) {
                return FindComponents(go, ComponentTypeOf(st, type, "GetComponents"));
              })
      .Method("AddComponent", [](GameObject& go, script::EnvState& st, v8::Local<v8::Value> type) {
        return go.AddComponent(engine::Engine::Get().Types().Create(ComponentTypeOf(st, type, "AddComponent").name));
      });

  engine_bindings::MainThreadClass<Component>("Engine.Component")
      .Base<Object>()
      .Property("gameObject", &Component::GetGameObject)
      .Property("transform", &Component::GetTransform)
      .Property("enabled", &Component::IsEnabled, &Component::SetEnabled)
      .Property("isActiveAndEnabled", &Component::IsActiveAndEnabled)
      .Method("GetComponent",
              [](const Component& c, script::EnvState& st, v8::Local<v8::Value> type) -> std::shared_ptr<Component> {
                auto go = c.GetGameObject();
                return go ? FindComponent(*go, ComponentTypeOf(st, type, "GetComponent")) : nullptr;
              })
      .Method("StartRoutine", &Component::StartRoutine)
      .Method("StopRoutine", &Component::StopRoutine)
      .Method("StopAllRoutines", &Component::StopAllRoutines);

  // A resumable routine; scripts make them with IEnumeratorUtil.Generator.
  engine_bindings::MainThreadClass<engine::Routine>("Engine.Routine").Method("MoveNext", &engine::Routine::MoveNext);

  engine_bindings::MainThreadClass<Transform>("Engine.Transform")
      .Base<Component>()
      .Property("parent", &Transform::GetParent, &Transform::SetParent)
      .Property("childCount", &Transform::GetChildCount)
      .Method("GetChild", &Transform::GetChild)
      .Method("SetParent", &Transform::SetParent);

  engine_bindings::MainThreadClass<engine::RectTransform>("Engine.RectTransform")
      .Base<Transform>()
      .Property("anchorMin", &engine::RectTransform::GetAnchorMin, &engine::RectTransform::SetAnchorMin)
      .Property("anchorMax", &engine::RectTransform::GetAnchorMax, &engine::RectTransform::SetAnchorMax)
      .Property("sizeDelta", &engine::RectTransform::GetSizeDelta, &engine::RectTransform::SetSizeDelta);
});

}  // namespace
