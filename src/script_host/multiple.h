#pragma once
// A registry, per concrete type, of weak handles to the instances that
// registered themselves (Init) and have not unregistered (Release).
// Instances are created with std::make_shared so they can hand out weak handles.

#include <memory>
#include <optional>
#include <vector>

#include "src/script_host/instance_registry.h"

template <typename T>
class Multiple : public std::enable_shared_from_this<Multiple<T>> {
  struct Handle {
    std::weak_ptr<Multiple<T>> ptr;
    [[nodiscard]] std::shared_ptr<Multiple<T>> Lock() const { return ptr.lock(); }
    [[nodiscard]] bool SameAs(const Handle& o) const { return !ptr.owner_before(o.ptr) && !o.ptr.owner_before(ptr); }
  };

 public:
  virtual ~Multiple() = default;
  Multiple(const Multiple&) = delete;
  Multiple& operator=(const Multiple&) = delete;

  // The live registered instances, in registration order; the registry is unchanged.
  static std::vector<std::shared_ptr<Multiple<T>>> GetAllInstance() { return refList_.Live(); }

  // Releases every live registered instance once and empties the registry.
  // The registry is taken out before the walk, so an instance whose Release
  // throws is still released with the others; the first error is rethrown
  // once all have been released.
  static void ReleaseAllInstance() {
    refList_.ReleaseAll([](const std::shared_ptr<Multiple<T>>& live) {
      live->refTarget_.reset();
      live->Release();
    });
  }

  // Unregisters this instance; nothing when it is not registered.
  virtual void Release() {
    if (!refTarget_) return;
    refList_.Remove(*refTarget_);
    refTarget_.reset();
  }

  // Registers this instance once.
  virtual void Init() {
    if (refTarget_) return;
    refTarget_ = Handle{this->weak_from_this()};
    refList_.Add(*refTarget_);
  }

 protected:
  Multiple() = default;

  static inline InstanceRegistry<Handle, Multiple<T>> refList_;

 private:
  std::optional<Handle> refTarget_;
};
