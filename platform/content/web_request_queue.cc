/*
 * Caps how many web requests run at once and gives freed places to waiting ones. Enqueue either
 * parks a request or counts it in running_ and hands it to Begin, whose finish callback leads to
 * Finished, which may take the oldest waiter and call Begin again. mu_ guards the limit, count and
 * deque, and is released before a start or failure callback runs, since those may call back into
 * the queue and std::mutex is not recursive.
 */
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

void WebRequestQueue::Enqueue(Start start, Failed failed) {
  Request request{std::move(start), std::move(failed)};
  {
    std::lock_guard lock(mu_);
    if (running_ >= limit_) {
      waiting_.push_back(std::move(request));
      return;
    }
    ++running_;
  }
  Begin(std::move(request));
}

void WebRequestQueue::Begin(Request request) {
  // Started outside the lock: a request that ends at once finishes (and
  // starts the next) from inside its own start.
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The shared flag lets one call through across every copy of finish, so a start that finishes
  // and then throws gives up its place once.
  Finish finish = [this, done] {
    if (!done->exchange(true)) Finished();
  };
  std::string message;
  try {
    request.start(finish);
    return;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "the request could not start";
  }
  // Its waiters hear of it before its place goes to the next request.
  if (request.failed) request.failed(std::move(message));
  finish();
}

void WebRequestQueue::Finished() {
  Request next;
  {
    std::lock_guard lock(mu_);
    --running_;
    // After the limit drops from 3 to 1 with three running, the first two ends leave 2 and 1 and
    // start nothing; the third leaves 0 and takes a waiter.
    if (waiting_.empty() || running_ >= limit_) return;
    next = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
  }
  Begin(std::move(next));
}

}  // namespace content
