#include "platform/script/watchdog.h"

#include "platform/script/env_link.h"

namespace script {

namespace {

constexpr std::chrono::seconds kRepeat{1};

}  // namespace

int StopAllScripts(const std::string& reason) {
  int asked = 0;
  for (const auto& link : detail::LiveLinks()) asked += link->Stop(reason) ? 1 : 0;
  return asked;
}

Watchdog::Watchdog(Clock::duration limit, Clock::duration grace, std::string reason)
    : grace_(grace), reason_(std::move(reason)), lastBeat_(Clock::now().time_since_epoch().count()) {
  thread_ = std::thread([this, deadline = Clock::now() + limit] { Run(deadline); });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mu_);
    ending_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Watchdog::Run(Clock::time_point deadline) {
  const auto ending = [this] { return ending_; };
  std::unique_lock lock(mu_);
  if (wake_.wait_until(lock, deadline, ending)) return;
  // Past the deadline: wait for a frame that does not end.
  for (;;) {
    const Clock::time_point beat{Clock::duration(lastBeat_.load(std::memory_order_relaxed))};
    const Clock::time_point stuckAt = beat + grace_;
    if (Clock::now() >= stuckAt) break;
    if (wake_.wait_until(lock, stuckAt, ending)) return;
  }
  fired_.store(true, std::memory_order_release);
  // Again while the run goes on: a stopped script may be started again
  // (a restart), and the way out may run scripts too.
  do {
    lock.unlock();
    StopAllScripts(reason_);
    lock.lock();
  } while (!wake_.wait_for(lock, kRepeat, ending));
}

}  // namespace script
