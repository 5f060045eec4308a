#include "platform/content/web_request_queue.h"

#include <atomic>
#include <memory>
#include <utility>

#include "platform/content/errors.h"

namespace content {

WebRequestQueue& WebRequestQueue::Instance() {
  static WebRequestQueue queue;
  return queue;
}

void WebRequestQueue::SetMaxConcurrentRequests(int maxRequests) {
  if (maxRequests <= 0) throw ArgumentError("MaxRequests must be 1 or greater.", "maxRequests");
  std::lock_guard lock(mu_);
  limit_ = maxRequests;
}

int WebRequestQueue::MaxConcurrentRequests() const {
  std::lock_guard lock(mu_);
  return limit_;
}

int WebRequestQueue::Running() const {
  std::lock_guard lock(mu_);
  return running_;
}

std::size_t WebRequestQueue::Waiting() const {
  std::lock_guard lock(mu_);
  return waiting_.size();
}

void WebRequestQueue::Enqueue(Start start) {
  {
    std::lock_guard lock(mu_);
    if (running_ >= limit_) {
      waiting_.push_back(std::move(start));
      return;
    }
    ++running_;
  }
  Begin(std::move(start));
}

void WebRequestQueue::Begin(Start start) {
  // Started outside the lock: a request that ends at once finishes (and
  // starts the next) from inside its own start.
  auto done = std::make_shared<std::atomic<bool>>(false);
  Finish finish = [this, done] {
    if (!done->exchange(true)) Finished();
  };
  try {
    start(finish);
  } catch (...) {
    finish();
    throw;
  }
}

void WebRequestQueue::Finished() {
  Start next;
  {
    std::lock_guard lock(mu_);
    --running_;
    if (waiting_.empty() || running_ >= limit_) return;
    next = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
  }
  // This runs inside another request's end, on whatever thread that was:
  // a start that throws has already freed its place (and started the next
  // one); its failure is its own to report, so it goes no further here.
  try {
    Begin(std::move(next));
  } catch (...) {
  }
}

}  // namespace content
