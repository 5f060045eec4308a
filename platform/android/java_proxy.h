#pragma once
// Host objects that implement a Java interface. Java sees a
// java.lang.reflect.Proxy of the interface; each call of one of its methods
// reaches the host object's Invoke with the method's name and the arguments
// as host values, on the Java thread that made the call (any thread).
//
// While Java can reach a proxy, the registry holds its host object; when the
// proxy becomes unreachable the JVM's cleaner lets the host object go. The
// host object holds its Java proxy only weakly, so neither keeps the other
// alive. A host error thrown by Invoke reaches the Java caller as a
// java.lang.RuntimeException with the error's text; none crosses into Java as
// a C++ exception.

#include <jni.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/java_object.h"

namespace android {

class AndroidJavaProxy : public std::enable_shared_from_this<AndroidJavaProxy> {
 public:
  // The interface's name, "com.example.Listener" or with slashes.
  explicit AndroidJavaProxy(std::string interfaceName);
  virtual ~AndroidJavaProxy();
  AndroidJavaProxy(const AndroidJavaProxy&) = delete;
  AndroidJavaProxy& operator=(const AndroidJavaProxy&) = delete;

  [[nodiscard]] const std::string& interfaceName() const { return interface_; }

  // The Java object implementing the interface for this host object: the
  // same one while Java still holds it, else a new one. Throws
  // JavaLookupError when the name is no Java interface.
  std::shared_ptr<AndroidJavaObject> JavaObject();

  // A call from Java of the interface's method `method`. The default has no
  // method at all: a JavaLookupError naming it.
  virtual JavaValue Invoke(const std::string& method, const std::vector<JavaValue>& args);

 private:
  const std::string interface_;
  std::mutex mutex_;      // guards weak_
  jweak weak_ = nullptr;  // the last Java proxy made for this object
};

// Host objects that Java proxies still reach, by the id their invocation
// handler carries.
class JavaProxyRegistry {
 public:
  static std::int64_t Add(std::shared_ptr<AndroidJavaProxy> proxy);
  [[nodiscard]] static std::shared_ptr<AndroidJavaProxy> Find(std::int64_t id);
  static void Remove(std::int64_t id);
  // How many host objects Java holds at the moment.
  [[nodiscard]] static std::size_t Count();
};

}  // namespace android
