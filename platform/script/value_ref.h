#pragma once
// A shared reference to one script value (a function or an object) of one
// environment. It may be copied, kept and dropped on any thread; the value
// itself is only reached on the environment's thread.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/script/env_link.h"

namespace script::detail {

class ValueRef {
 public:
  ValueRef(std::shared_ptr<EnvLink> link, std::uint32_t slot) : link_(std::move(link)), slot_(slot) {}
  ~ValueRef() { link_->ReleaseSlot(slot_); }
  ValueRef(const ValueRef&) = delete;
  ValueRef& operator=(const ValueRef&) = delete;

  [[nodiscard]] const std::shared_ptr<EnvLink>& link() const { return link_; }
  [[nodiscard]] std::uint32_t slot() const { return slot_; }
  // True the first time only (a callback of a disposed environment warns once).
  bool FirstWarning() const { return !warned_.exchange(true, std::memory_order_relaxed); }

 private:
  mutable std::atomic<bool> warned_{false};
  std::shared_ptr<EnvLink> link_;
  std::uint32_t slot_;
};

}  // namespace script::detail
