#pragma once
// A registry, per concrete type, of weak handles to the instances that
// registered themselves (Init) and have not unregistered (Release).
// Instances are created with std::make_shared so they can hand out weak handles.

#include <exception>
#include <list>
#include <optional>
#include <memory>
#include <vector>

template <typename T>
class Multiple : public std::enable_shared_from_this<Multiple<T>> {
 public:
  virtual ~Multiple() = default;
  Multiple(const Multiple&) = delete;
  Multiple& operator=(const Multiple&) = delete;

  // The live registered instances, in registration order; the registry is unchanged.
  static std::vector<std::shared_ptr<Multiple<T>>> GetAllInstance() {
    std::vector<std::shared_ptr<Multiple<T>>> out;
    for (const auto& handle : __refList) {
      if (auto live = handle.lock()) out.push_back(std::move(live));
    }
    return out;
  }

  // Releases every live registered instance once and empties the registry.
  // The registry is taken out before the walk, so an instance whose Release
  // throws is still released with the others; the first error is rethrown
  // once all have been released.
  static void ReleaseAllInstance() {
    std::list<std::weak_ptr<Multiple<T>>> taken;
    taken.swap(__refList);
    std::exception_ptr first_error;
    for (const auto& handle : taken) {
      auto live = handle.lock();
      if (!live) continue;
      live->__refTarget.reset();
      try {
        live->Release();
      } catch (...) {
        if (!first_error) first_error = std::current_exception();
      }
    }
    if (first_error) std::rethrow_exception(first_error);
  }

  // Unregisters this instance; nothing when it is not registered.
  virtual void Release() {
    if (!__refTarget) return;
    for (auto it = __refList.begin(); it != __refList.end(); ++it) {
      if (!it->owner_before(*__refTarget) && !__refTarget->owner_before(*it)) {
        __refList.erase(it);
        break;
      }
    }
    __refTarget.reset();
  }

  // Registers this instance once.
  virtual void Init() {
    if (__refTarget) return;
    __refTarget = this->weak_from_this();
    __refList.push_back(*__refTarget);
  }

 protected:
  Multiple() = default;

  static inline std::list<std::weak_ptr<Multiple<T>>> __refList;

 private:
  std::optional<std::weak_ptr<Multiple<T>>> __refTarget;
};
