#include "src/store/mirsa_anti_addiction.h"

#include <cmath>
#include <utility>

#include "platform/engine/engine.h"

namespace {

using android::JavaValue;

// A settings value in the Java form the interop's overload choice works
// from: whole numbers as int (or long beyond it), other numbers as double.
JavaValue ToJava(const script::Any& value, const std::string& key) {
  using K = script::Any::Kind;
  switch (value.kind()) {
    case K::Undefined:
    case K::Null: return JavaValue::Null();
    case K::Boolean: return JavaValue::Bool(value.AsBool());
    case K::BigInt: return JavaValue::Long(value.AsInteger());
    case K::String: return JavaValue::String(value.AsString());
    case K::Number: {
      const double d = value.AsNumber();
      if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0) {
        const auto whole = static_cast<std::int64_t>(d);
        if (whole >= INT32_MIN && whole <= INT32_MAX) return JavaValue::Int(static_cast<std::int32_t>(whole));
        return JavaValue::Long(whole);
      }
      return JavaValue::Double(d);
    }
    default: break;
  }
  throw MirsaAntiAddiction::NotSupportedError("the value of the setting \"" + key + "\" has no Java form");
}

// The builder calls the settings ask for, in the table's enumeration order.
std::vector<std::pair<std::string, JavaValue>> BuilderCalls(const script::Hashtable* settings) {
  std::vector<std::pair<std::string, JavaValue>> calls;
  if (!settings) return calls;
  for (const auto& [key, value] : settings->entries()) {
    if (key.kind() != script::Any::Kind::String)
      throw MirsaAntiAddiction::NotSupportedError("a settings key is not a text, so it names no builder method");
    calls.emplace_back(key.AsString(), ToJava(value, key.AsString()));
  }
  return calls;
}

// One call of the builder chain: the object it returns carries the chain on.
std::shared_ptr<android::AndroidJavaObject> Chain(const android::AndroidJavaObject& builder, const std::string& method,
                                                  android::JavaArgs args) {
  JavaValue next = builder.Call(method, args);
  if (next.kind != JavaValue::Kind::Object)
    throw android::NullReferenceError("the SDK's builder returned no object from " + method);
  return std::move(next.o);
}

}  // namespace

void MirsaAntiAddiction::Init(const std::optional<std::string>& gameId,
                              const std::shared_ptr<script::Hashtable>& settings, Callback callback) {
  // First, so it holds even when a later step fails.
  tarvolmCallback = std::move(callback);
  const auto calls = BuilderCalls(settings.get());
  auto builder = std::make_shared<android::AndroidJavaObject>(kBuilderClass);
  const JavaValue id = gameId ? JavaValue::String(*gameId) : JavaValue::Null();
  builder = Chain(*builder, "setGameId", {&id, 1});
  for (const auto& [method, value] : calls) builder = Chain(*builder, method, {&value, 1});
  tarvolmParamObject = Chain(*builder, "build", {});
  mirsaContext = android::ActivityContext::Shared();
  tarvolmSDKClass = std::make_shared<android::AndroidJavaClass>(kSdkClass);
}

void MirsaAntiAddiction::Startup() {
  if (!mirsaContext || !tarvolmSDKClass)
    throw android::NullReferenceError("MirsaAntiAddiction.Startup needs Init first (and again after Logout)");
  std::shared_ptr<ListenerDelivery::Inbox> inbox;
  if (engine::Engine* engine = engine::Engine::Current()) inbox = engine->Service<ListenerDelivery>().inbox();
  const auto listener = std::make_shared<UnionTarvolmListenerProxy>(tarvolmCallback, std::move(inbox));
  tarvolmSDKClass->CallStatic("initSDK", {JavaValue::Object(mirsaContext->CurrentActivity()),
                                          JavaValue::Object(tarvolmParamObject),
                                          JavaValue::Object(listener->JavaObject())});
  tarvolmSDKClass->CallStatic("setDebug", {JavaValue::Bool(true)});
}

void MirsaAntiAddiction::Logout() {
  if (mirsaContext && mirsaContext->IsAlive()) {
    mirsaContext->CurrentActivity()->Call("finish");
    android::AndroidJavaClass(kLaunchActivityClass).CallStatic("exit");
  }
  if (tarvolmSDKClass) tarvolmSDKClass->CallStatic("releaseSDK");
  mirsaContext = nullptr;
  tarvolmSDKClass = nullptr;
}

std::shared_ptr<android::UnionTarvolmUser> MirsaAntiAddiction::GetUser() {
  // Its own handle, apart from tarvolmSDKClass, so that it works before Init
  // and after Logout; a class stays loaded while the JVM runs, so the handle
  // is found once (a failed lookup is tried again at the next call).
  static const android::AndroidJavaClass sdk(kSdkClass);
  // The user object is read at once and let go: it is lent, not held.
  return sdk.CallStaticLent("getUser", {}, [](const android::AndroidJavaObject* user) {
    if (!user) throw android::NullReferenceError("the SDK has no signed-in user");
    return std::make_shared<android::UnionTarvolmUser>(*user);
  });
}

MirsaAntiAddiction::UnionTarvolmListenerProxy::UnionTarvolmListenerProxy(
    Callback callback, std::shared_ptr<ListenerDelivery::Inbox> inbox)
    : android::AndroidJavaProxy(kListenerInterface), callback(std::move(callback)), inbox_(std::move(inbox)) {}

void MirsaAntiAddiction::UnionTarvolmListenerProxy::onTarvolm(std::int32_t code, const std::optional<std::string>& msg) {
  if (!callback) return;
  const engine::Engine* engine = engine::Engine::Current();
  if (!inbox_ || (engine && engine->IsMainThread())) {
    callback(code, msg);
    return;
  }
  inbox_->Post(callback, code, msg);
}

android::JavaValue MirsaAntiAddiction::UnionTarvolmListenerProxy::Invoke(const std::string& method,
                                                                          const std::vector<JavaValue>& args) {
  if (method == "onTarvolm" && args.size() == 2 && args[0].kind == JavaValue::Kind::Int &&
      (args[1].kind == JavaValue::Kind::String || args[1].IsNull())) {
    onTarvolm(static_cast<std::int32_t>(args[0].l),
              args[1].IsNull() ? std::nullopt : std::optional<std::string>(args[1].s));
    return JavaValue::Null();
  }
  return AndroidJavaProxy::Invoke(method, args);
}
