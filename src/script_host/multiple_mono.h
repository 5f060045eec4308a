#pragma once
// A registry, per concrete component type, of weak handles to the components
// that registered themselves (Init) and have not unregistered (Release).

#include <exception>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

template <typename T>
class MultipleMono : public engine::Component {
 public:
  // The live registered components, in registration order.
  static std::vector<std::shared_ptr<MultipleMono<T>>> GetAllInstance() {
    std::vector<std::shared_ptr<MultipleMono<T>>> out;
    for (const auto& handle : __refList) {
      if (auto live = handle.Lock()) out.push_back(std::move(live));
    }
    return out;
  }

  // Releases every live registered component once, destroying its host
  // object immediately after its Release, and empties the registry. The
  // registry is taken out first; the first error is rethrown after the walk.
  static void ReleaseAllInstance() {
    std::list<engine::WeakRef<MultipleMono<T>>> taken;
    taken.swap(__refList);
    std::exception_ptr first_error;
    for (const auto& handle : taken) {
      auto live = handle.Lock();
      if (!live) continue;
      live->__refTarget.reset();
      try {
        live->Release();
      } catch (...) {
        if (!first_error) first_error = std::current_exception();
      }
      engine::Engine::DestroyImmediate(live->GetGameObject());
    }
    if (first_error) std::rethrow_exception(first_error);
  }

  virtual void Release() {
    if (!__refTarget) return;
    for (auto it = __refList.begin(); it != __refList.end(); ++it) {
      if (it->Refers(*__refTarget)) {
        __refList.erase(it);
        break;
      }
    }
    __refTarget.reset();
  }

  virtual void Init() {
    if (__refTarget) return;
    __refTarget = engine::WeakRef<MultipleMono<T>>(this->template SharedAs<MultipleMono<T>>());
    __refList.push_back(*__refTarget);
  }

 protected:
  MultipleMono() = default;

  static inline std::list<engine::WeakRef<MultipleMono<T>>> __refList;

 private:
  std::optional<engine::WeakRef<MultipleMono<T>>> __refTarget;
};
