#include "src/store/listener_delivery.h"

#include <exception>
#include <utility>

bool ListenerDelivery::Inbox::Post(Callback callback, std::int32_t code, std::optional<std::string> msg) {
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  results_.push_back({std::move(callback), code, std::move(msg)});
  return true;
}

std::deque<ListenerDelivery::Inbox::Result> ListenerDelivery::Inbox::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(results_, {});
}

void ListenerDelivery::Inbox::Close() {
  std::deque<Result> dropped;  // callbacks are let go outside the lock
  std::lock_guard lock(mutex_);
  open_ = false;
  dropped.swap(results_);
}

ListenerDelivery::ListenerDelivery(engine::Engine& engine)
    : engine_(engine), hook_(engine.AddFrameHook(engine::FramePhase::Update, [this] { Deliver(); })) {}

ListenerDelivery::~ListenerDelivery() {
  engine_.RemoveFrameHook(hook_);
  inbox_->Close();
}

void ListenerDelivery::Deliver() {
  // What arrives while these run waits for the next frame.
  for (auto& result : inbox_->Take()) {
    try {
      result.callback(result.code, result.msg);
    } catch (const std::exception& e) {
      engine_.Log().Error(e.what());
    } catch (...) {
      engine_.Log().Error("a store SDK result callback failed");
    }
  }
}
