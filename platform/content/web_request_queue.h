#pragma once
// The process-wide queue of web requests. A request queued while fewer than
// the limit are running starts at once (on the caller's thread); otherwise
// it waits. Each finished request starts the next waiting one, in arrival
// order, while the running count is below the limit. A new limit applies to
// requests queued after it; running and waiting ones are left as they are.
// Safe from any thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace content {

class WebRequestQueue {
 public:
  // Called exactly once when a request is over; safe to call from any
  // thread, later calls do nothing.
  using Finish = std::function<void()>;
  // Starts the request; it must call `finish` once it ends, whatever the end,
  // and report its own failures.
  using Start = std::function<void(Finish finish)>;
  // The request's failure path for a start that threw: it counts as
  // finished, and this gets the exception's message, on the thread that
  // started it (the caller's, or that of the request whose end started it).
  using Failed = std::function<void(std::string message)>;

  static constexpr int kDefaultMaxConcurrentRequests = 500;

  static WebRequestQueue& Instance();

  // Throws ArgumentError ("MaxRequests must be 1 or greater.", "maxRequests")
  // for 0 or less, leaving the limit unchanged.
  void SetMaxConcurrentRequests(int maxRequests);
  [[nodiscard]] int MaxConcurrentRequests() const;

  // Never throws what a start throws: that goes to `failed`.
  void Enqueue(Start start, Failed failed);

  [[nodiscard]] int Running() const;
  [[nodiscard]] std::size_t Waiting() const;

  WebRequestQueue() = default;
  WebRequestQueue(const WebRequestQueue&) = delete;
  WebRequestQueue& operator=(const WebRequestQueue&) = delete;

 private:
  struct Request {
    Start start;
    Failed failed;
  };
  void Begin(Request request);
  void Finished();

  mutable std::mutex mu_;
  int limit_ = kDefaultMaxConcurrentRequests;
  int running_ = 0;
  std::deque<Request> waiting_;
};

// The script-facing entry to the queue's limit.
struct WebRequestQueueExport {
  static void SetMaxConcurrentRequests(int maxRequests) {
    WebRequestQueue::Instance().SetMaxConcurrentRequests(maxRequests);
  }
};

}  // namespace content
