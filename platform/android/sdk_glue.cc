#include "platform/android/sdk_glue.h"

namespace android {

std::shared_ptr<ActivityContext> ActivityContext::Shared() {
  static const auto context = std::make_shared<ActivityContext>();
  return context;
}

std::shared_ptr<AndroidJavaObject> ActivityContext::CurrentActivity() {
  std::lock_guard lock(mutex_);
  if (!activity_) activity_ = std::make_shared<AndroidJavaObject>("host.android.HostActivity");
  return activity_;
}

namespace {

std::optional<std::string> Text(const AndroidJavaObject& user, std::string_view getter) {
  JavaValue v = user.Call(getter);
  if (v.kind == JavaValue::Kind::Null) return std::nullopt;
  if (v.kind != JavaValue::Kind::String)
    throw JavaLookupError("the SDK's user " + std::string(getter) + " returned no text");
  return std::move(v.s);
}

}  // namespace

UnionTarvolmUser::UnionTarvolmUser(const AndroidJavaObject& user)
    : userId_(Text(user, "getUserId")),
      nick_(Text(user, "getNick")),
      type_(Text(user, "getType")),
      accessToken_(Text(user, "getAccessToken")) {}

}  // namespace android
