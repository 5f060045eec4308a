#pragma once
// Object: the base of every engine object (scene objects, components, sprites).
//
// Engine objects are always held through std::shared_ptr. A destroyed object
// "compares equal to null": IsAlive() is false from the moment the engine
// carries out its destruction. IsAlive() reads an atomic flag and may be called
// from any thread; everything else on an object belongs to the main thread.
// WeakRef<T> is the non-owning handle whose operator bool is the same test.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

// A class name without namespaces ("Text", "JsManager").
[[nodiscard]] std::string UnqualifiedTypeName(const std::type_info& type);
template <class T>
[[nodiscard]] std::string TypeNameOf() {
  return UnqualifiedTypeName(typeid(T));
}

class Engine;

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per engine; 0 for objects made while no engine was alive.
  [[nodiscard]] std::int64_t GetInstanceID() const noexcept { return instance_id_; }
  [[nodiscard]] virtual std::string GetName() const;
  virtual void SetName(std::string name);

  // False once the engine has destroyed the object; safe from any thread.
  [[nodiscard]] bool IsAlive() const noexcept { return !destroyed_.load(std::memory_order_acquire); }
  // True from a Destroy request until the end of the frame carries it out
  // (the object still tests alive meanwhile). Main thread.
  [[nodiscard]] virtual bool IsPendingDestroy() const noexcept { return pending_destroy_; }

  // The run-time class name without namespaces ("Text", "JsProxy").
  [[nodiscard]] virtual std::string TypeName() const;

 protected:
  explicit Object(std::string name = {});

  template <class T>
  std::shared_ptr<T> SharedAs() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  template <class T>
  std::shared_ptr<const T> SharedAs() const {
    return std::static_pointer_cast<const T>(shared_from_this());
  }

 private:
  friend class Engine;
  void MarkDestroyed() noexcept { destroyed_.store(true, std::memory_order_release); }

  const std::int64_t instance_id_;
  std::string name_;
  std::atomic<bool> destroyed_{false};
  bool pending_destroy_ = false;  // main thread
  bool destroying_ = false;       // main thread: destruction under way
};

// Liveness of a handle: non-null and not destroyed. Safe from any thread.
// Inside member functions of engine objects, call it as engine::IsAlive(p)
// (the member IsAlive() hides it).
template <class T>
[[nodiscard]] bool IsAlive(const std::shared_ptr<T>& p) noexcept {
  return p && p->IsAlive();
}

// Non-owning handle to an engine object; safe to test and lock from any thread.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(const std::shared_ptr<T>& p) : ptr_(p) {}  // NOLINT: implicit like weak_ptr
  template <class U>
    requires std::is_convertible_v<U*, T*>
  WeakRef(const std::shared_ptr<U>& p) : ptr_(p) {}  // NOLINT

  // True while the object exists and has not been destroyed.
  explicit operator bool() const noexcept { return IsAlive(ptr_.lock()); }
  // The object when alive, else null.
  [[nodiscard]] std::shared_ptr<T> Lock() const noexcept {
    auto p = ptr_.lock();
    return IsAlive(p) ? p : nullptr;
  }
  // The object while anything still holds it, destroyed or not.
  [[nodiscard]] std::shared_ptr<T> LockAny() const noexcept { return ptr_.lock(); }
  // Same object (also after it was destroyed or released).
  [[nodiscard]] bool Refers(const WeakRef& o) const noexcept {
    return !ptr_.owner_before(o.ptr_) && !o.ptr_.owner_before(ptr_);
  }
  void Reset() noexcept { ptr_.reset(); }

 private:
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
