#pragma once
// Java classes and objects reached by name.
//
// Methods and constructors are chosen among the public ones of that name by
// the arguments: their number, then how well each host value fits each
// parameter type, the cheapest fit winning:
//   text      String, then CharSequence, then Object
//   Int       int, long, double, float (in that order), then Integer, Number, Object
//   Long      long, double, float, then Long, Number, Object
//   Float     float, double, then Float, Number, Object
//   Double    double, then float, then Double, Number, Object
//   Bool      boolean, then Boolean, Object
//   Null      any reference type
//   Object    any type it is an instance of, its own class first
//   Array     an array type whose element type every item fits
// Results come back as host values: primitives, boxes and texts as such,
// arrays as Array, other objects as AndroidJavaObject. A Java exception
// becomes a JavaException; an unknown class, method or constructor a
// JavaLookupError naming it. Calls run on the caller's thread, attaching it
// to the JVM as needed; no Java exception is ever left pending.

#include <jni.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/android/java_errors.h"
#include "platform/android/java_value.h"
#include "platform/android/local_ref.h"

namespace android {

namespace detail {
class CallCache;
struct ClassInfo;
}  // namespace detail

using JavaArgs = std::span<const JavaValue>;

class AndroidJavaObject;

class AndroidJavaClass {
 public:
  // "com.example.Outer$Inner" or "com/example/Outer$Inner".
  explicit AndroidJavaClass(const std::string& className);
  // A static method; a void method returns Null.
  JavaValue CallStatic(std::string_view method, JavaArgs args = {}) const;
  JavaValue CallStatic(std::string_view method, std::initializer_list<JavaValue> args) const {
    return CallStatic(method, JavaArgs(args.begin(), args.size()));
  }
  // A static method whose result is a Java object (or null), lent to `use`
  // for the length of the call: no global reference is made for it, which
  // saves that cost where the result is read and let go at once. A copy of
  // the lent object holds a reference of its own; the pointer must not be
  // kept, nor the object handed to another thread. A method declared to
  // return a primitive or nothing, and a result that is a text, box or
  // array, are a JavaLookupError. Returns what `use` returns.
  template <class F>
  std::invoke_result_t<F&, const AndroidJavaObject*> CallStaticLent(std::string_view method, JavaArgs args,
                                                                    F&& use) const;
  template <class F>
  std::invoke_result_t<F&, const AndroidJavaObject*> CallStaticLent(std::string_view method,
                                                                    std::initializer_list<JavaValue> args,
                                                                    F&& use) const {
    return CallStaticLent(method, JavaArgs(args.begin(), args.size()), std::forward<F>(use));
  }
  // Dotted.
  [[nodiscard]] const std::string& name() const;
  [[nodiscard]] jclass get() const;

 private:
  using LentUse = void (*)(void* context, const AndroidJavaObject* result);
  void LendStatic(std::string_view method, JavaArgs args, LentUse use, void* context) const;

  // Found once per process and name: classes stay loaded while the JVM runs,
  // and the interop keeps what it knows of each for the life of the process.
  const detail::ClassInfo* class_;
};

class AndroidJavaObject {
 public:
  // A new object of the class, by the constructor the arguments choose.
  explicit AndroidJavaObject(const std::string& className, JavaArgs args = {});
  AndroidJavaObject(const std::string& className, std::initializer_list<JavaValue> args)
      : AndroidJavaObject(className, JavaArgs(args.begin(), args.size())) {}
  // Holds an existing object (any reference kind; null throws NullReferenceError).
  AndroidJavaObject(JNIEnv* env, jobject object);
  // Holds a non-null object whose class the interop already knows.
  AndroidJavaObject(JNIEnv* env, jobject object, const detail::ClassInfo* cls);
  // A copy holds its own reference, and so does whatever a lent object is
  // copied or moved into.
  AndroidJavaObject(const AndroidJavaObject& other);
  AndroidJavaObject& operator=(const AndroidJavaObject& other);
  AndroidJavaObject(AndroidJavaObject&& other);
  AndroidJavaObject& operator=(AndroidJavaObject&& other);
  ~AndroidJavaObject() = default;

  JavaValue Call(std::string_view method, JavaArgs args = {}) const;
  JavaValue Call(std::string_view method, std::initializer_list<JavaValue> args) const {
    return Call(method, JavaArgs(args.begin(), args.size()));
  }
  [[nodiscard]] jobject get() const { return lent_ ? lent_ : object_.get(); }
  // The object's runtime class, dotted ("java.lang.String", "[I").
  [[nodiscard]] const std::string& ClassName() const;

 private:
  friend class AndroidJavaClass;
  struct Lent {};
  // A result lent for one call: the caller's local reference, not owned.
  AndroidJavaObject(Lent, jobject local, const detail::ClassInfo* cls) : lent_(local), class_(cls) {}

  OwnedGlobalRef object_;
  jobject lent_ = nullptr;
  const detail::ClassInfo* class_;  // kept by the interop for the life of the process
};

template <class F>
std::invoke_result_t<F&, const AndroidJavaObject*> AndroidJavaClass::CallStaticLent(std::string_view method,
                                                                                  JavaArgs args, F&& use) const {
  using R = std::invoke_result_t<F&, const AndroidJavaObject*>;
  using U = std::remove_reference_t<F>;
  if constexpr (std::is_void_v<R>) {
    LendStatic(method, args, [](void* f, const AndroidJavaObject* o) { (*static_cast<U*>(f))(o); }, &use);
  } else {
    std::optional<R> out;
    auto keep = [&use, &out](const AndroidJavaObject* o) { out.emplace(use(o)); };
    LendStatic(method, args, [](void* k, const AndroidJavaObject* o) { (*static_cast<decltype(keep)*>(k))(o); }, &keep);
    return std::move(*out);
  }
}

namespace detail {
// The pending Java exception as a JavaException (cleared first).
[[noreturn]] void ThrowPending(JNIEnv* env);
// Checked after every JNI call that may raise: inline, as almost none does.
inline void ThrowIfPending(JNIEnv* env) {
  if (env->ExceptionCheck()) [[unlikely]]
    ThrowPending(env);
}
// A Java value as a host value: boxes unboxed, strings as texts, arrays as Array.
JavaValue FromJava(JNIEnv* env, jobject value);
// A host value as a Java object (a new local reference): numbers and truth
// values boxed, texts as String; arrays cannot be boxed (JavaLookupError).
jobject ToJavaObject(JNIEnv* env, const JavaValue& value);
std::string ToUtf8(JNIEnv* env, jstring text);
jstring NewString(JNIEnv* env, const std::string& utf8);
}  // namespace detail

}  // namespace android
