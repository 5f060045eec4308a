#include "platform/script/env_link.h"

#include "platform/script/env_state.h"

namespace script::detail {

bool EnvLink::Post(std::function<void()> call) {
  std::lock_guard lock(mu_);
  if (!alive_.load(std::memory_order_relaxed)) return false;
  queued_.calls.push_back(std::move(call));
  pending_.store(true, std::memory_order_release);
  return true;
}

void EnvLink::ReleaseSlot(std::uint32_t slot) {
  if (OnThread()) {
    // Only this thread closes the link, so the test needs no lock here.
    if (Alive() && state_ != nullptr) state_->ReleaseSlotNow(slot);
    return;
  }
  std::lock_guard lock(mu_);
  if (!alive_.load(std::memory_order_relaxed)) return;
  queued_.releases.push_back(slot);
  pending_.store(true, std::memory_order_release);
}

void EnvLink::Log(LogLevel level, std::string_view message) const {
  if (log_) log_(level, message);
}

EnvLink::Pending EnvLink::Take() {
  std::lock_guard lock(mu_);
  Pending out = std::move(queued_);
  queued_ = {};
  pending_.store(false, std::memory_order_release);
  return out;
}

EnvLink::Pending EnvLink::Close() {
  std::lock_guard lock(mu_);
  alive_.store(false, std::memory_order_release);
  state_ = nullptr;
  Pending out = std::move(queued_);
  queued_ = {};
  pending_.store(false, std::memory_order_release);
  return out;
}

}  // namespace script::detail
