// The process-wide web-request limit and its queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/errors.h"
#include "platform/content/web_request_queue.h"

namespace {

using content::WebRequestQueue;

TEST(WebRequestQueue, StartsBelowTheLimitAndEachFinishStartsTheNextInArrivalOrder) {
  WebRequestQueue queue;
  EXPECT_EQ(queue.MaxConcurrentRequests(), 500);
  queue.SetMaxConcurrentRequests(2);
  std::vector<std::string> started;
  std::vector<WebRequestQueue::Finish> finishes;
  for (const char* name : {"a", "b", "c", "d"}) {
    queue.Enqueue([&, name](WebRequestQueue::Finish finish) {
      started.push_back(name);
      finishes.push_back(std::move(finish));
    });
  }
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(queue.Running(), 2);
  EXPECT_EQ(queue.Waiting(), 2u);
  finishes[1]();
  finishes[1]();  // a second finish of one request does nothing
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c"}));
  finishes[0]();
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c", "d"}));
  finishes[2]();
  finishes[3]();
  EXPECT_EQ(queue.Running(), 0);
}

TEST(WebRequestQueue, ANewLimitAppliesToLaterRequestsOnly) {
  WebRequestQueue queue;
  queue.SetMaxConcurrentRequests(3);
  std::vector<WebRequestQueue::Finish> finishes;
  int started = 0;
  const auto request = [&](WebRequestQueue::Finish finish) {
    ++started;
    finishes.push_back(std::move(finish));
  };
  for (int i = 0; i < 3; ++i) queue.Enqueue(request);
  queue.SetMaxConcurrentRequests(1);
  EXPECT_EQ(queue.Running(), 3);  // running ones are left alone
  queue.Enqueue(request);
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

TEST(WebRequestQueue, ARequestThatThrowsWhenStartedFreesItsPlace) {
  WebRequestQueue queue;
  queue.SetMaxConcurrentRequests(1);
  EXPECT_THROW(queue.Enqueue([](WebRequestQueue::Finish) { throw std::runtime_error("no socket"); }),
               std::runtime_error);
  EXPECT_EQ(queue.Running(), 0);
  bool ran = false;
  queue.Enqueue([&](WebRequestQueue::Finish finish) {
    ran = true;
    finish();
  });
  EXPECT_TRUE(ran);
}

}  // namespace
