// The process-wide web-request limit and its queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/errors.h"
#include "platform/content/web_request_queue.h"

namespace {

using content::WebRequestQueue;

// With a limit of two, "a" and "b" start inside Enqueue and the others wait. The finishes vector
// fills in start order, so finishes[1] ends "b" and starts "c" before the call returns.
TEST(WebRequestQueue, StartsBelowTheLimitAndEachFinishStartsTheNextInArrivalOrder) {
  WebRequestQueue queue;
  EXPECT_EQ(queue.MaxConcurrentRequests(), 500);
  queue.SetMaxConcurrentRequests(2);
  std::vector<std::string> started;
  std::vector<WebRequestQueue::Finish> finishes;
  for (const char* name : {"a", "b", "c", "d"}) {
    queue.Enqueue(
        [&, name](WebRequestQueue::Finish finish) {
          started.push_back(name);
          finishes.push_back(std::move(finish));
        },
        {});
  }
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(queue.Running(), 2);
  EXPECT_EQ(queue.Waiting(), 2u);
  finishes[1]();
  // If this freed a place again, "d" would start here while "a" and "c" were still running.
  finishes[1]();  // a second finish of one request does nothing
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c"}));
  finishes[0]();
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c", "d"}));
  finishes[2]();
  finishes[3]();
  EXPECT_EQ(queue.Running(), 0);
}

// Lowering the limit from 3 to 1 leaves three running. The first two finishes bring that down to
// 1, which is not below the limit, so the fourth request starts only when the third finish brings
// it to 0.
TEST(WebRequestQueue, ANewLimitAppliesToLaterRequestsOnly) {
  WebRequestQueue queue;
  queue.SetMaxConcurrentRequests(3);
  std::vector<WebRequestQueue::Finish> finishes;
  int started = 0;
  const auto request = [&](WebRequestQueue::Finish finish) {
    ++started;
    finishes.push_back(std::move(finish));
  };
  for (int i = 0; i < 3; ++i) queue.Enqueue(request, {});
  queue.SetMaxConcurrentRequests(1);
  EXPECT_EQ(queue.Running(), 3);  // running ones are left alone
  queue.Enqueue(request, {});
  EXPECT_EQ(started, 3);
  finishes[0]();
  finishes[1]();
  EXPECT_EQ(started, 3) << "two still run at a limit of one";
  finishes[2]();
  EXPECT_EQ(started, 4);
  finishes[3]();
}

TEST(WebRequestQueue, ZeroOrLessIsRefusedAndTheLimitStays) {
  WebRequestQueue queue;
  queue.SetMaxConcurrentRequests(7);
  // The smallest int is written as a subtraction because 2147483648 does not fit in an int, and
  // the list needs elements of one type.
  for (int bad : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(bad);
    try {
      queue.SetMaxConcurrentRequests(bad);
      ADD_FAILURE() << "accepted";
    } catch (const content::ArgumentError& e) {
      EXPECT_STREQ(e.what(), "MaxRequests must be 1 or greater.");
      EXPECT_EQ(e.ParamName, "maxRequests");
    }
    EXPECT_EQ(queue.MaxConcurrentRequests(), 7);
  }
}

TEST(WebRequestQueue, AStartThatThrowsFailsThroughItsOwnPathAndFreesItsPlace) {
  // Started at once by Enqueue, and started by another request's end.
  WebRequestQueue queue;
  queue.SetMaxConcurrentRequests(1);
  std::vector<std::string> failures;
  std::vector<std::string> order;
  // The start function throws without calling its Finish, so the queue itself has to free the
  // place.
  const auto throwing = [&](const char* what) {
    return [&, what](WebRequestQueue::Finish) {
      order.push_back(what);
      throw std::runtime_error(what);
    };
  };
  const auto failed = [&](std::string message) { failures.push_back(std::move(message)); };
  // The exception must not reach the caller of Enqueue; its text goes to the failure callback
  // instead.
  EXPECT_NO_THROW(queue.Enqueue(throwing("no socket"), failed));
  EXPECT_EQ(queue.Running(), 0);
  WebRequestQueue::Finish blocker;
  // Occupies the only place, so the next three requests must queue.
  queue.Enqueue([&](WebRequestQueue::Finish finish) { blocker = std::move(finish); }, failed);
  queue.Enqueue(throwing("queued, no socket"), failed);
  queue.Enqueue(
      [&](WebRequestQueue::Finish finish) {
        order.push_back("after");
        finish();
      },
      failed);
  // An int carries no message, so the callback gets the queue's fixed text. This request adds
  // nothing to order, which is why order has three entries.
  queue.Enqueue([](WebRequestQueue::Finish) { throw 7; }, failed);
  EXPECT_EQ(queue.Waiting(), 3u);
  // This one call drains the queue: each waiting request either throws or finishes inside its own
  // start, and so makes room for the next.
  blocker();
  EXPECT_EQ(failures, (std::vector<std::string>{"no socket", "queued, no socket", "the request could not start"}));
  EXPECT_EQ(order, (std::vector<std::string>{"no socket", "queued, no socket", "after"}));
  EXPECT_EQ(queue.Running(), 0);
  EXPECT_EQ(queue.Waiting(), 0u);
}

}  // namespace
