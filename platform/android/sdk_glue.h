#pragma once
// The store SDK's engine-side glue: the shared activity context and the
// user record read from the SDK's user object.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/android/java_object.h"

namespace android {

// Yields the activity the host runs in (a host.android.HostActivity, made
// on first use). The glue makes one context per process itself; it lives as
// long as the process, so it always passes the liveness test.
class ActivityContext {
 public:
  [[nodiscard]] static std::shared_ptr<ActivityContext> Shared();
  [[nodiscard]] std::shared_ptr<AndroidJavaObject> CurrentActivity();
  [[nodiscard]] bool IsAlive() const noexcept { return true; }

 private:
  std::mutex mutex_;
  std::shared_ptr<AndroidJavaObject> activity_;
};

// The SDK's signed-in user, read once from its Java user object's
// getUserId, getNick, getType and getAccessToken. A text the SDK leaves
// null stays absent. The access token is a secret: nothing here writes it
// anywhere.
class UnionTarvolmUser {
 public:
  explicit UnionTarvolmUser(const AndroidJavaObject& user);

  [[nodiscard]] const std::optional<std::string>& getUserId() const { return userId_; }
  [[nodiscard]] const std::optional<std::string>& getNick() const { return nick_; }
  [[nodiscard]] const std::optional<std::string>& getType() const { return type_; }
  [[nodiscard]] const std::optional<std::string>& getAccessToken() const { return accessToken_; }

 private:
  std::optional<std::string> userId_, nick_, type_, accessToken_;
};

}  // namespace android
