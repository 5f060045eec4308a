#pragma once
// One shared instance of a component type: adopted from the loaded scenes, or
// created on a host object of its own (named after the type) that survives
// scene loads.
//
// A released instance is never handed out again: release requests the host
// object's destruction, and the scene search skips components whose
// destruction is pending, so a release followed by a get in the same frame
// yields a fresh component.

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

template <typename T>
class SingletonMono : public engine::Component {
 public:
  // The stored instance, unchecked (it may test as destroyed); never creates.
  static std::shared_ptr<T> Instance() { return instance_; }

  static std::shared_ptr<T> GetInstance() {
    if (!engine::IsAlive(instance_)) {
      instance_ = engine::Engine::FindObjectOfType<T>();
      if (!instance_) {
        auto host = engine::Engine::Get().CreateGameObject(engine::TypeNameOf<T>());
        // The creation hook runs inside AddComponent, while Instance() is still absent.
        auto created = host->template AddComponent<T>();
        instance_ = created;
        engine::Engine::DontDestroyOnLoad(host);
      }
      if (engine::IsAlive(instance_)) instance_->Init();
    }
    return instance_;
  }

  // Requests destruction of the host object (carried out at the end of the
  // frame), calls Release at once, then forgets the instance. A Release that
  // throws leaves the reference stored; it tests as absent once destroyed.
  static void ReleaseInstance() {
    if (!engine::IsAlive(instance_)) return;
    engine::Engine::Destroy(instance_->GetGameObject());
    instance_->Release();
    instance_.reset();
  }

  virtual void Release() {}
  virtual void Init() {}

 protected:
  SingletonMono() = default;

  static inline std::shared_ptr<T> instance_;
};
