// Host objects implementing a Java interface: dispatch by name, calls from
// many Java threads at once, host errors in Java, and release when Java lets
// the proxy go.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/android/java_proxy.h"
#include "tests/android/interop_support.h"

namespace android {
namespace {

using test::kCalls;
using test::kListener;

// Handles two methods by name and records, for `answer`, the number of calls and the threads they
// came from. Calls can arrive on several threads at once, hence the atomic counter and the mutex
// around the set.
class Listener : public AndroidJavaProxy {
 public:
  Listener() : AndroidJavaProxy(kListener) {}
  JavaValue Invoke(const std::string& method, const std::vector<JavaValue>& args) override {
    if (method == "answer") {
      calls.fetch_add(1);
      {
        // The inner block releases the lock before the result is built, so concurrent callers wait
        // only for the insert.
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      return JavaValue::Int(static_cast<std::int32_t>(args.at(0).l) + 1);
    }
    if (method == "describe") return JavaValue::String("host saw " + args.at(0).s);
    // Any other name falls to the base class, which reports a method the host does not have as an
    // error.
    return AndroidJavaProxy::Invoke(method, args);
  }
  std::atomic<int> calls{0};
  std::mutex mutex;
  std::set<std::thread::id> threads;
};

// Fails on every call, whatever the method, to show how a host exception travels through Java.
class Refusing : public AndroidJavaProxy {
 public:
  Refusing() : AndroidJavaProxy(kListener) {}
  JavaValue Invoke(const std::string&, const std::vector<JavaValue>&) override {
    throw std::runtime_error("refused");
  }
};

// FixtureJvm has to be a base: bases are constructed before members, and calls_ names a Java class
// while the fixture is being constructed, which is before SetUp could configure the JVM.
class JavaProxies : public ::testing::Test, test::FixtureJvm {
 protected:
  void TearDown() override { EXPECT_FALSE(Jvm::Env()->ExceptionCheck()); }
  AndroidJavaClass calls_{kCalls};
};

TEST_F(JavaProxies, CallsFromJavaReachTheHostByMethodName) {
  const auto listener = std::make_shared<Listener>();
  const JavaValue java = JavaValue::Object(listener->JavaObject());
  // `answer` returns its argument plus one, so 42 shows that the number crossed in both
  // directions.
  EXPECT_EQ(calls_.CallStatic("ask", {java, JavaValue::Int(41)}).l, 42);
  EXPECT_EQ(calls_.CallStatic("describe", {java, JavaValue::String("x")}).s, "host saw x");
  // Object's own methods are Java's: identity, as for any object.
  EXPECT_TRUE(calls_.CallStatic("same", {java, JavaValue::Object(listener->JavaObject())}).b);
}

TEST_F(JavaProxies, ManyJavaThreadsCallAtOnce) {
  const auto listener = std::make_shared<Listener>();
  constexpr int kThreads = 8;
  constexpr int kTimes = 200;
  const JavaValue total = calls_.CallStatic(
      "callFromThreads", {JavaValue::Object(listener->JavaObject()), JavaValue::Int(kThreads), JavaValue::Int(kTimes)});
  // Thread t accounts for kTimes answers of t + 1, so the sum is 200 * (1 + ... + 8) = 7200, over
  // 8 * 200 = 1600 calls. A lost or mixed-up result would change the total.
  std::int64_t expected = 0;
  for (int t = 0; t < kThreads; ++t) expected += std::int64_t{kTimes} * (t + 1);
  EXPECT_EQ(total.l, expected);
  EXPECT_EQ(listener->calls.load(), kThreads * kTimes);
  std::lock_guard lock(listener->mutex);
  EXPECT_EQ(listener->threads.size(), static_cast<std::size_t>(kThreads));
  // The test's own thread must not appear: calls run on the Java threads that make them and are
  // not passed back to the thread that started the work.
  EXPECT_EQ(listener->threads.count(std::this_thread::get_id()), 0U);
}

TEST_F(JavaProxies, HostErrorsReachTheJavaCallerAsRuntimeExceptions) {
  const auto refusing = std::make_shared<Refusing>();
  EXPECT_EQ(calls_.CallStatic("failureOf", {JavaValue::Object(refusing->JavaObject())}).s,
            "java.lang.RuntimeException: refused");
  // A host object without the method.
  const auto bare = std::make_shared<AndroidJavaProxy>(kListener);
  EXPECT_EQ(calls_.CallStatic("failureOf", {JavaValue::Object(bare->JavaObject())}).s,
            "java.lang.RuntimeException: no host method for interop.fixture.Calls$Listener.answer");
  // Uncaught in Java, it comes back to the host as a Java exception.
  try {
    calls_.CallStatic("ask", {JavaValue::Object(refusing->JavaObject()), JavaValue::Int(1)});
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.RuntimeException: refused");
  }
}

TEST_F(JavaProxies, OnlyInterfacesCanBeImplemented) {
  // The checked expression covers both construction and JavaObject(), so the test leaves open
  // which of the two refuses the name.
  EXPECT_THROW(std::make_shared<AndroidJavaProxy>("java.lang.String")->JavaObject(), JavaLookupError);
  EXPECT_THROW(std::make_shared<AndroidJavaProxy>("no.such.Listener")->JavaObject(), JavaLookupError);
}

TEST_F(JavaProxies, JavaHoldsTheHostObjectUntilItLetsTheProxyGo) {
  const std::size_t before = JavaProxyRegistry::Count();
  // A weak pointer watches the listener's lifetime without extending it.
  std::weak_ptr<Listener> weak;
  std::shared_ptr<AndroidJavaObject> java;
  {
    // The only host-side shared_ptr to the listener made here ends with this block; `java`
    // outlives it and refers to the Java proxy.
    auto listener = std::make_shared<Listener>();
    weak = listener;
    java = listener->JavaObject();
  }
  // Only Java holds it now, and it still answers.
  for (int i = 0; i < 3; ++i) calls_.CallStatic("collect");
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(calls_.CallStatic("ask", {JavaValue::Object(java), JavaValue::Int(1)}).l, 2);
  // Drops the test's last reference to the proxy, which lets a collection reclaim it and release
  // the listener.
  java.reset();
  // The cleaner runs some time after a collection; wait for it, boundedly.
  for (int i = 0; i < 500 && !weak.expired(); ++i) {
    // Each round requests a collection and then sleeps 10 ms, so 500 rounds allow at least five
    // seconds before the test gives up.
    calls_.CallStatic("collect");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(weak.expired());
  // The bound is "at most" because proxies left from earlier tests may have been counted in
  // `before` and released during the wait.
  EXPECT_LE(JavaProxyRegistry::Count(), before);
}

}  // namespace
}  // namespace android
