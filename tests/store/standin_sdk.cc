#include "tests/store/standin_sdk.h"

#include "platform/android/java_object.h"
#include "platform/android/sdk_glue.h"

namespace store_test {

using android::AndroidJavaClass;
using android::JavaValue;

namespace {

constexpr const char* kSdk = "com.k5027.union.tarvolm.UnionTarvolmSDK";

JavaValue Text(const std::optional<std::string>& s) { return s ? JavaValue::String(*s) : JavaValue::Null(); }

}  // namespace

std::string TarvolmStandIn::Calls() { return AndroidJavaClass("com.k5027.union.tarvolm.Recorder").CallStatic("calls").s; }

void TarvolmStandIn::Reset() { AndroidJavaClass(kSdk).CallStatic("reset"); }

std::int32_t TarvolmStandIn::ListenerCount() {
  return static_cast<std::int32_t>(AndroidJavaClass(kSdk).CallStatic("listenerCount").l);
}

void TarvolmStandIn::Report(std::int32_t n, std::int32_t code, const std::optional<std::string>& msg) {
  AndroidJavaClass(kSdk).CallStatic("report", {JavaValue::Int(n), JavaValue::Int(code), Text(msg)});
}

void TarvolmStandIn::ReportOffThread(std::int32_t n, std::int32_t code, const std::optional<std::string>& msg) {
  AndroidJavaClass(kSdk).CallStatic("reportOffThread", {JavaValue::Int(n), JavaValue::Int(code), Text(msg)});
}

void TarvolmStandIn::ReportFromThreads(std::int32_t n, std::int32_t threads, std::int32_t times) {
  AndroidJavaClass(kSdk).CallStatic("reportFromThreads", {JavaValue::Int(n), JavaValue::Int(threads), JavaValue::Int(times)});
}

void TarvolmStandIn::SetUser(const std::optional<std::string>& userId, const std::optional<std::string>& nick,
                             const std::optional<std::string>& type, const std::optional<std::string>& accessToken) {
  const JavaValue fields[] = {Text(userId), Text(nick), Text(type), Text(accessToken)};
  const auto user = std::make_shared<android::AndroidJavaObject>("com.k5027.union.tarvolm.UnionTarvolmUser", fields);
  const JavaValue arg = JavaValue::Object(user);
  AndroidJavaClass(kSdk).CallStatic("setUser", {&arg, 1});
}

void TarvolmStandIn::SetNoUser() { AndroidJavaClass(kSdk).CallStatic("setUser", {JavaValue::Null()}); }

bool TarvolmStandIn::ActivityFinished() {
  return android::ActivityContext::Shared()->CurrentActivity()->Call("isFinishing").b;
}

}  // namespace store_test
