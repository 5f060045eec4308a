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
  static std::vector<std::shared_ptr<MultipleMono<T>>> GetAllInstance() { return refList_.Live(); }

  // Releases every live registered component once, destroying its host
  // object immediately after its Release, and empties the registry. The
  // registry is taken out first; the first error is rethrown after the walk.
  static void ReleaseAllInstance() {
    refList_.ReleaseAll([](const std::shared_ptr<MultipleMono<T>>& live) {
      live->refTarget_.reset();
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
    if (!refTarget_) return;
    refList_.Remove(*refTarget_);
    refTarget_.reset();
  }

  virtual void Init() {
    if (refTarget_) return;
    refTarget_ = Handle{engine::WeakRef<MultipleMono<T>>(this->template SharedAs<MultipleMono<T>>())};
    refList_.Add(*refTarget_);
  }

 protected:
  MultipleMono() = default;

  static inline InstanceRegistry<Handle, MultipleMono<T>> refList_;

 private:
  std::optional<Handle> refTarget_;
};
