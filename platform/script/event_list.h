#pragma once
// A host event: an ordered list of callbacks. Adding the same script function
// twice makes two entries; removing takes out the last equal one
// (SameCallback). Raising calls a snapshot of the list, so callbacks added or
// removed meanwhile count from the next raise. Safe from any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/script/callback_targets.h"

namespace script {

template <class Sig>
class EventList {
 public:
  using Callback = std::function<Sig>;
  using List = std::vector<Callback>;

  // An absent callback adds nothing.
  void Add(Callback callback) {
    if (!callback) return;
    std::lock_guard lock(mu_);
    auto next = std::make_shared<List>(*list_);
    next->push_back(std::move(callback));
    list_ = std::move(next);
  }
  // Removes the last entry equal to `callback`; false when there is none.
  bool Remove(const Callback& callback) {
    std::shared_ptr<const List> old;  // released outside the lock
    std::lock_guard lock(mu_);
    for (auto i = list_->size(); i-- > 0;) {
      if (SameCallback((*list_)[i], callback)) {
        auto next = std::make_shared<List>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        old = std::exchange(list_, std::move(next));
        return true;
      }
    }
    return false;
  }
  void Clear() {
    std::shared_ptr<const List> old;
    std::lock_guard lock(mu_);
    old = std::exchange(list_, std::make_shared<const List>());
  }
  [[nodiscard]] std::shared_ptr<const List> Snapshot() const {
    std::lock_guard lock(mu_);
    return list_;
  }
  [[nodiscard]] std::size_t size() const { return Snapshot()->size(); }
  [[nodiscard]] bool empty() const { return size() == 0; }

  // Calls every callback of the current list in order; an exception stops the
  // raise. Arguments given as temporaries move into the last callback; the
  // others get copies.
  template <class... A>
  void Invoke(A&&... args) const {
    const auto list = Snapshot();
    if (list->empty()) return;
    for (std::size_t i = 0; i + 1 < list->size(); ++i) (*list)[i](std::as_const(args)...);
    list->back()(std::forward<A>(args)...);
  }

 private:
  mutable std::mutex mu_;
  std::shared_ptr<const List> list_ = std::make_shared<const List>();
};

}  // namespace script
