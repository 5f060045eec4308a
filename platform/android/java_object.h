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

#include <memory>
#include <span>
#include <string>
#include <string_view>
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

class AndroidJavaClass {
 public:
  // "com.example.Outer$Inner" or "com/example/Outer$Inner".
  explicit AndroidJavaClass(const std::string& className);
  // A static method; a void method returns Null.
  JavaValue CallStatic(std::string_view method, JavaArgs args = {}) const;
  JavaValue CallStatic(std::string_view method, std::initializer_list<JavaValue> args) const {
    return CallStatic(method, JavaArgs(args.begin(), args.size()));
  }
  // Dotted.
  [[nodiscard]] const std::string& name() const;
  [[nodiscard]] jclass get() const;

 private:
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

  JavaValue Call(std::string_view method, JavaArgs args = {}) const;
  JavaValue Call(std::string_view method, std::initializer_list<JavaValue> args) const {
    return Call(method, JavaArgs(args.begin(), args.size()));
  }
  [[nodiscard]] jobject get() const { return object_.get(); }
  // The object's runtime class, dotted ("java.lang.String", "[I").
  [[nodiscard]] const std::string& ClassName() const;

 private:
  OwnedGlobalRef object_;
  const detail::ClassInfo* class_;  // kept by the interop for the life of the process
};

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
