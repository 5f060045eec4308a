#include "platform/android/java_proxy.h"

#include <algorithm>
#include <unordered_map>

#include "platform/android/jvm.h"

namespace android {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::int64_t, std::shared_ptr<AndroidJavaProxy>> proxies;
  std::int64_t next = 1;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// What making a proxy needs from java.lang.reflect, resolved once.
struct ProxyMembers {
  jclass proxyClass, handlerClass, classClass;
  jmethodID newProxyInstance, handlerInit, getClassLoader, isInterface;

  explicit ProxyMembers(JNIEnv* env) {
    auto global = [env](const char* name) {
      LocalRef<jclass> local(env, env->FindClass(name));
      if (!local) detail::ThrowIfPending(env);
      return static_cast<jclass>(env->NewGlobalRef(local.get()));
    };
    proxyClass = global("java/lang/reflect/Proxy");
    handlerClass = global("host/android/HostInvocationHandler");
    classClass = global("java/lang/Class");
    newProxyInstance = env->GetStaticMethodID(
        proxyClass, "newProxyInstance",
        "(Ljava/lang/ClassLoader;[Ljava/lang/Class;Ljava/lang/reflect/InvocationHandler;)Ljava/lang/Object;");
    handlerInit = env->GetMethodID(handlerClass, "<init>", "(J)V");
    getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    isInterface = env->GetMethodID(classClass, "isInterface", "()Z");
    detail::ThrowIfPending(env);
  }
};

ProxyMembers& Members(JNIEnv* env) {
  static ProxyMembers members(env);
  return members;
}

// Removes a registry entry unless the proxy that should carry it was made.
struct PendingEntry {
  std::int64_t id;
  bool kept = false;
  ~PendingEntry() {
    if (!kept) JavaProxyRegistry::Remove(id);
  }
};

jobject JNICALL InvokeHost(JNIEnv* env, jclass, jlong peer, jstring method, jobjectArray args) {
  try {
    const std::shared_ptr<AndroidJavaProxy> host = JavaProxyRegistry::Find(peer);
    if (!host) throw NullReferenceError("the host object of this Java proxy is gone");
    const std::string name = detail::ToUtf8(env, method);
    std::vector<JavaValue> values;
    const jsize n = args ? env->GetArrayLength(args) : 0;
    values.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jobject> arg(env, env->GetObjectArrayElement(args, i));
      values.push_back(detail::FromJava(env, arg.get()));
    }
    const JavaValue result = host->Invoke(name, values);
    return detail::ToJavaObject(env, result);
  } catch (const std::exception& e) {
    if (!env->ExceptionCheck()) {
      LocalRef<jclass> runtime(env, env->FindClass("java/lang/RuntimeException"));
      if (runtime) env->ThrowNew(runtime.get(), e.what());
    }
  } catch (...) {
    if (!env->ExceptionCheck()) {
      LocalRef<jclass> runtime(env, env->FindClass("java/lang/RuntimeException"));
      if (runtime) env->ThrowNew(runtime.get(), "unknown host error");
    }
  }
  return nullptr;
}

void JNICALL ReleaseHost(JNIEnv*, jclass, jlong peer) {
  // The host object's destructor runs here, on the cleaner's thread.
  try {
    JavaProxyRegistry::Remove(peer);
  } catch (...) {
  }
}

}  // namespace

namespace detail {

void RegisterHostNatives(JNIEnv* env) {
  LocalRef<jclass> handler(env, env->FindClass("host/android/HostInvocationHandler"));
  if (!handler) ThrowIfPending(env);
  const JNINativeMethod methods[] = {
      {const_cast<char*>("invokeHost"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&InvokeHost)},
      {const_cast<char*>("releaseHost"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&ReleaseHost)},
  };
  if (env->RegisterNatives(handler.get(), methods, 2) != JNI_OK) {
    ThrowIfPending(env);
    throw std::runtime_error("the JVM refused the host's native methods");
  }
}

}  // namespace detail

std::int64_t JavaProxyRegistry::Add(std::shared_ptr<AndroidJavaProxy> proxy) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  const std::int64_t id = r.next++;
  r.proxies.emplace(id, std::move(proxy));
  return id;
}

std::shared_ptr<AndroidJavaProxy> JavaProxyRegistry::Find(std::int64_t id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  const auto it = r.proxies.find(id);
  return it == r.proxies.end() ? nullptr : it->second;
}

void JavaProxyRegistry::Remove(std::int64_t id) {
  std::shared_ptr<AndroidJavaProxy> released;  // destroyed after the lock is let go
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  const auto it = r.proxies.find(id);
  if (it == r.proxies.end()) return;
  released = std::move(it->second);
  r.proxies.erase(it);
}

std::size_t JavaProxyRegistry::Count() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.proxies.size();
}

AndroidJavaProxy::AndroidJavaProxy(std::string interfaceName) : interface_(std::move(interfaceName)) {}

AndroidJavaProxy::~AndroidJavaProxy() {
  if (!weak_) return;
  try {
    Jvm::Env()->DeleteWeakGlobalRef(weak_);
  } catch (...) {
  }
}

std::shared_ptr<AndroidJavaObject> AndroidJavaProxy::JavaObject() {
  JNIEnv* env = Jvm::Env();
  std::lock_guard lock(mutex_);
  if (weak_) {
    LocalRef<jobject> live(env, env->NewLocalRef(weak_));
    if (live) return std::make_shared<AndroidJavaObject>(env, live.get());
    env->DeleteWeakGlobalRef(std::exchange(weak_, nullptr));
  }
  ProxyMembers& m = Members(env);
  const AndroidJavaClass iface(interface_);
  if (!env->CallBooleanMethod(iface.get(), m.isInterface)) {
    detail::ThrowIfPending(env);
    throw JavaLookupError("not a Java interface: " + iface.name());
  }
  LocalRef<jobject> loader(env, env->CallObjectMethod(iface.get(), m.getClassLoader));
  detail::ThrowIfPending(env);
  LocalRef<jobjectArray> interfaces(env, env->NewObjectArray(1, m.classClass, iface.get()));
  detail::ThrowIfPending(env);
  PendingEntry entry{JavaProxyRegistry::Add(shared_from_this())};
  LocalRef<jobject> handler(env, env->NewObject(m.handlerClass, m.handlerInit, static_cast<jlong>(entry.id)));
  detail::ThrowIfPending(env);
  // From here the handler's cleaner owns the entry, even if the proxy fails.
  entry.kept = true;
  LocalRef<jobject> proxy(env, env->CallStaticObjectMethod(m.proxyClass, m.newProxyInstance, loader.get(),
                                                           interfaces.get(), handler.get()));
  detail::ThrowIfPending(env);
  weak_ = env->NewWeakGlobalRef(proxy.get());
  return std::make_shared<AndroidJavaObject>(env, proxy.get());
}

JavaValue AndroidJavaProxy::Invoke(const std::string& method, const std::vector<JavaValue>&) {
  throw JavaLookupError("no host method for " + interface_ + "." + method);
}

}  // namespace android
