#pragma once
// The registry behind Multiple and MultipleMono: weak handles to registered
// instances in registration order. `Handle` is a weak handle type with
// Lock() (the live instance or null) and SameAs(other).

#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <vector>

template <typename Handle, typename Instance>
class InstanceRegistry {
 public:
  void Add(const Handle& handle) { handles_.push_back(handle); }

  void Remove(const Handle& handle) {
    for (auto it = handles_.begin(); it != handles_.end(); ++it) {
      if (it->SameAs(handle)) {
        handles_.erase(it);
        return;
      }
    }
  }

  [[nodiscard]] std::vector<std::shared_ptr<Instance>> Live() const {
    std::vector<std::shared_ptr<Instance>> out;
    for (const auto& handle : handles_) {
      if (auto live = handle.Lock()) out.push_back(std::move(live));
    }
    return out;
  }

  // Empties the registry first, then calls `release` on every live instance
  // that was in it; an error does not stop the walk and the first one is
  // rethrown at its end.
  void ReleaseAll(const std::function<void(const std::shared_ptr<Instance>&)>& release) {
    std::list<Handle> taken;
    taken.swap(handles_);
    std::exception_ptr first_error;
    for (const auto& handle : taken) {
      auto live = handle.Lock();
      if (!live) continue;
      try {
        release(live);
      } catch (...) {
        if (!first_error) first_error = std::current_exception();
      }
    }
    if (first_error) std::rethrow_exception(first_error);
  }

 private:
  std::list<Handle> handles_;
};
