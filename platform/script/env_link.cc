/*
 * Lets other threads queue calls and slot releases that the environment's own thread later
 * collects. Post and ReleaseSlot fill queued_ under mu_ and raise pending_, so the owner can test
 * for work without the lock before it calls Take. Close clears alive_ under the same lock, so work
 * is either queued before it and handed back, or refused. The process-wide list holds weak
 * references and so keeps no link alive.
 */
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

void EnvLink::Attach(EnvState* state, v8::Isolate* isolate) {
  std::lock_guard lock(mu_);
  state_ = state;
  isolate_ = isolate;
}

bool EnvLink::Stop(std::string reason) {
  std::lock_guard lock(mu_);
  // Close() takes the lock before the isolate goes: it is valid here.
  if (!alive_.load(std::memory_order_relaxed) || !isolate_ || !state_) return false;
  // RequestStop takes stopMu_ while mu_ is held here, so code holding stopMu_ must not call into
  // the link, or the two can deadlock.
  state_->RequestStop(std::move(reason));
  return true;
}

namespace {

struct Registry {
  std::mutex mu;
  std::vector<std::weak_ptr<EnvLink>> links;
};

Registry& Links() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterLink(const std::shared_ptr<EnvLink>& link) {
  Registry& r = Links();
  std::lock_guard lock(r.mu);
  std::erase_if(r.links, [](const auto& weak) { return weak.expired(); });
  r.links.push_back(link);
}

std::vector<std::shared_ptr<EnvLink>> LiveLinks() {
  Registry& r = Links();
  std::lock_guard lock(r.mu);
  std::vector<std::shared_ptr<EnvLink>> out;
  for (const auto& weak : r.links) {
    // The environment may close right after this test, so callers still go by what Post or Stop
    // returns.
    if (auto link = weak.lock(); link && link->Alive()) out.push_back(std::move(link));
  }
  return out;
}

void EnvLink::Log(LogLevel level, std::string_view message) const {
  if (log_) log_(level, message);
}

EnvLink::Pending EnvLink::Take() {
  std::lock_guard lock(mu_);
  // The caller runs these with the lock gone, so a call may itself Post: it lands in the emptied
  // queue.
  Pending out = std::move(queued_);
  queued_ = {};
  pending_.store(false, std::memory_order_release);
  return out;
}

EnvLink::Pending EnvLink::Close() {
  std::lock_guard lock(mu_);
  alive_.store(false, std::memory_order_release);
  state_ = nullptr;
  isolate_ = nullptr;
  Pending out = std::move(queued_);
  queued_ = {};
  pending_.store(false, std::memory_order_release);
  return out;
}

}  // namespace script::detail
