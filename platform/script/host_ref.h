#pragma once
// A type-erased shared handle to a host object, as the bridge carries it.

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/script/class_registry.h"

namespace script::detail {

struct HostRef {
  std::shared_ptr<void> object;  // owner; null for an absent object
  void* ptr = nullptr;           // the object as its static class
  const ClassInfo* cls = nullptr;
  // For polymorphic classes: the run-time type and the most-derived object,
  // so the wrapper can be made for the most-derived bound class.
  const std::type_info* dynamicType = nullptr;
  void* dynamicPtr = nullptr;
};

// Takes `p`'s handle when given one to take.
template <class P>
HostRef MakeHostRef(P&& p) {
  using U = std::remove_const_t<typename std::remove_cvref_t<P>::element_type>;
  HostRef ref;
  if (!p) return ref;
  U* raw = const_cast<U*>(p.get());
  ref.object = std::shared_ptr<void>(std::forward<P>(p), static_cast<void*>(raw));
  ref.ptr = raw;
  ref.cls = &ClassOf<U>();
  if constexpr (std::is_polymorphic_v<U>) {
    ref.dynamicType = &typeid(*raw);
    ref.dynamicPtr = dynamic_cast<void*>(raw);
  }
  return ref;
}

// `ptr` of class `from` seen as class `target` (walking bound base edges),
// or null when `from` is not `target` and does not derive from it.
void* CastToBase(void* ptr, const ClassInfo* from, const ClassInfo* target);
inline void* CastTo(void* ptr, const ClassInfo* from, const ClassInfo* target) {
  return from == target ? ptr : CastToBase(ptr, from, target);
}

// The object of `ref` as a T, or null.
template <class T>
T* HostCast(const HostRef& ref) {
  if (!ref.ptr) return nullptr;
  if (ref.dynamicType && *ref.dynamicType == typeid(T)) return static_cast<T*>(ref.dynamicPtr);
  return static_cast<T*>(CastTo(ref.ptr, ref.cls, &ClassOf<T>()));
}

}  // namespace script::detail
