#pragma once
// A registry, per concrete component type, of weak handles to the components
// that registered themselves (Init) and have not unregistered (Release).

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "src/script_host/instance_registry.h"

template <typename T>
class MultipleMono : public engine::Component {
  struct Handle {
    engine::WeakRef<MultipleMono<T>> ref;
    [[nodiscard]] std::shared_ptr<MultipleMono<T>> Lock() const { return ref.Lock(); }
    [[nodiscard]] bool SameAs(const Handle& o) const { return ref.Refers(o.ref); }
  };

 public:
  // The live registered components, in registration order.
  static std::vector<std::shared_ptr<MultipleMono<T>>> GetAllInstance() { return __refList.Live(); }

  // Releases every live registered component once, destroying its host
  // object immediately after its Release, and empties the registry. The
  // registry is taken out first; the first error is rethrown after the walk.
  static void ReleaseAllInstance() {
    __refList.ReleaseAll([](const std::shared_ptr<MultipleMono<T>>& live) {
      live->__refTarget.reset();
      try {
        live->Release();
      } catch (...) {
        engine::Engine::DestroyImmediate(live->GetGameObject());
        throw;
      }
      engine::Engine::DestroyImmediate(live->GetGameObject());
    });
  }

  virtual void Release() {
    if (!__refTarget) return;
    __refList.Remove(*__refTarget);
    __refTarget.reset();
  }

  virtual void Init() {
    if (__refTarget) return;
    __refTarget = Handle{engine::WeakRef<MultipleMono<T>>(this->template SharedAs<MultipleMono<T>>())};
    __refList.Add(*__refTarget);
  }

 protected:
  MultipleMono() = default;

  static inline InstanceRegistry<Handle, MultipleMono<T>> __refList;

 private:
  std::optional<Handle> __refTarget;
};
