#pragma once
// MirsaAntiAddiction: drives the Mirsa store's anti-addiction SDK, Java code
// reached through the interop by class and method names. Scripts call its
// four static operations on the main thread.
//
// Beyond passing the SDK's failures through, the driver refuses up front,
// before any call reaches the SDK:
//   - Startup without a held context and SDK class (before Init, after
//     Logout): NullReferenceError;
//   - settings keys that are not texts, and values that have no Java form
//     (NotSupportedError);
// and it fails with NullReferenceError where the SDK gives no object: a
// builder call that returns none (the chain stops there) and GetUser
// without a user.
//
// The SDK calls its listener on threads of its own; a result reported off
// the main thread is delivered to the callback on the main thread at the
// next frame, in order (listener_delivery.h). The user's access token is a
// secret: the driver never logs a user.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/android/java_proxy.h"
#include "platform/android/sdk_glue.h"
#include "platform/script/collections.h"
#include "platform/script/script_error.h"
#include "src/store/listener_delivery.h"

class MirsaAntiAddiction {
 public:
  using Callback = ListenerDelivery::Callback;
  class UnionTarvolmListenerProxy;

  // A settings entry whose key or value cannot become a builder call.
  using NotSupportedError = script::NotSupportedError;

  static constexpr const char* kBuilderClass = "com.k5027.union.tarvolm.UnionTarvolmParam$Builder";
  static constexpr const char* kSdkClass = "com.k5027.union.tarvolm.UnionTarvolmSDK";
  static constexpr const char* kListenerInterface = "com.k5027.union.tarvolm.UnionTarvolmListener";
  static constexpr const char* kLaunchActivityClass = "com.k5027.tarvolm.sdk.LaunchActivity";

  static void Init(const std::optional<std::string>& gameId, const std::shared_ptr<script::Hashtable>& settings = nullptr,
                   Callback callback = nullptr);
  static void Startup();
  static void Logout();
  [[nodiscard]] static std::shared_ptr<android::UnionTarvolmUser> GetUser();

 private:
  static inline std::shared_ptr<android::ActivityContext> mirsaContext;
  static inline std::shared_ptr<android::AndroidJavaClass> tarvolmSDKClass;
  static inline std::shared_ptr<android::AndroidJavaObject> tarvolmParamObject;
  static inline Callback tarvolmCallback;
};

// The SDK's listener: Java calls onTarvolm through the interface proxy.
class MirsaAntiAddiction::UnionTarvolmListenerProxy final : public android::AndroidJavaProxy {
 public:
  // `inbox` carries results reported off the main thread; without one
  // (no engine) the callback is called on the reporting thread.
  UnionTarvolmListenerProxy(Callback callback, std::shared_ptr<ListenerDelivery::Inbox> inbox);

  // On the main thread the callback runs at once; elsewhere it is queued.
  // The code and message pass unchanged, a null message as null.
  void onTarvolm(std::int32_t code, const std::optional<std::string>& msg);

  android::JavaValue Invoke(const std::string& method, const std::vector<android::JavaValue>& args) override;

  const Callback callback;

 private:
  const std::shared_ptr<ListenerDelivery::Inbox> inbox_;
};
