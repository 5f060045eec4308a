#pragma once
// What the interop's own files share (java_object.cc: classes and calls;
// java_overloads.cc: choosing among a member's overloads; java_conversion.cc:
// host values to and from Java; java_arrays.cc: arrays both ways). Nothing
// outside platform/android includes this.

#include <jni.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/java_object.h"

namespace android {
namespace detail {

enum class JType : std::uint8_t { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, Ref };

struct ParamInfo {
  JType type = JType::Ref;
  std::string name;  // "int", "java.lang.String", "[I", "[Ljava.lang.String;"
  bool isArray = false;
  JType element = JType::Void;  // arrays: the element's type
  std::string elementName;      // arrays: the element's type name
  GlobalRef elementClass;       // arrays of references: the element class
};

// A class the interop has met: its reference, its dotted name and the calls
// resolved on it. Kept for the life of the process, as the JVM keeps the class.
struct ClassInfo {
  GlobalRef cls;
  std::string name;
  std::shared_ptr<CallCache> calls;
};

// What a reference result can be, known from the method's declared type, so
// that making it a host value skips the tests that cannot match.
enum class ResultForm : std::uint8_t {
  kAny,     // a box, a text, an array or an object
  kString,  // a String (or null)
  kObject,  // an object that is none of those (or null)
};

struct ResolvedCall {
  jmethodID id = nullptr;
  std::vector<ParamInfo> params;
  // Some parameter takes a reference: only then do arguments make Java objects.
  bool refParams = false;
  JType result = JType::Void;
  ResultForm form = ResultForm::kAny;
  // A kObject result of a final class: every result is of exactly this class.
  const ClassInfo* exact = nullptr;
};

enum class Want : std::uint8_t { kStatic, kInstance, kConstructor };

// Entries are only ever appended, so lookups take no lock: a reader sees the
// entries published before the count it loads.
class CallCache {
 public:
  const ResolvedCall* Find(Want want, std::string_view name, JavaArgs args) const {
    const std::size_t n = count_.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i) {
      const Entry& e = entries_[i];
      // The cheapest tests first: most entries differ in the name's length or the argument count.
      if (e.name.size() == name.size() && e.argc == args.size() && e.want == want && SameName(e.name, name) &&
          Matches(e, args))
        return e.call.get();
    }
    return nullptr;
  }

  void Put(Want want, std::string_view name, JavaArgs args, std::shared_ptr<const ResolvedCall> call) {
    if (!Cacheable(args)) return;
    std::lock_guard lock(write_);
    const std::size_t n = count_.load(std::memory_order_relaxed);
    if (n == kCapacity) return;  // a class called in this many ways resolves the rest each time
    Entry& e = entries_[n];
    e.want = want;
    e.name = name;
    e.argc = args.size();
    for (const JavaValue& a : args) e.kinds.push_back({a.kind, a.kind == JavaValue::Kind::Object ? a.o->ClassName() : ""});
    e.call = std::move(call);
    count_.store(n + 1, std::memory_order_release);
  }

 private:
  struct ArgKey {
    JavaValue::Kind kind;
    std::string className;
  };
  struct Entry {
    Want want = Want::kStatic;
    std::size_t argc = 0;
    std::string name;
    std::vector<ArgKey> kinds;
    std::shared_ptr<const ResolvedCall> call;
  };

  // Which array overload fits depends on every item: arrays resolve each time.
  static bool Cacheable(JavaArgs args) {
    return std::none_of(args.begin(), args.end(), [](const JavaValue& a) { return a.kind == JavaValue::Kind::Array; });
  }
  // Member names are short: compared in place rather than through memcmp
  // (which std::equal on characters becomes).
  // The lengths are known to be equal.
  static bool SameName(const std::string& a, std::string_view b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // The counts are known to be equal.
  static bool Matches(const Entry& e, JavaArgs args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (e.kinds[i].kind != args[i].kind) return false;
      if (args[i].kind == JavaValue::Kind::Object && e.kinds[i].className != args[i].o->ClassName()) return false;
    }
    return true;
  }

  static constexpr std::size_t kCapacity = 64;
  std::array<Entry, kCapacity> entries_;
  std::atomic<std::size_t> count_{0};
  std::mutex write_;
};

// The class of that dotted name, found once; JavaLookupError when there is none.
const ClassInfo* ClassNamed(JNIEnv* env, const std::string& dottedName);
// The class an object is of.
const ClassInfo* ClassOfObject(JNIEnv* env, jobject object);
// A class the caller holds a reference of, by its dotted name.
const ClassInfo* ClassFor(JNIEnv* env, jclass cls, const std::string& dottedName);

// Classes and members of java.lang the interop itself uses, resolved once.
struct Reflect {
  jclass classClass, methodClass, ctorClass, stringClass, throwableClass;
  jclass boolClass, intClass, longClass, floatClass, doubleClass, shortClass, byteClass;
  jclass intArray, longArray, boolArray, floatArray, doubleArray, objectArray;
  jmethodID getMethods, getConstructors, getName, getComponentType, classModifiers;
  jmethodID methodName, methodParams, methodResult, methodModifiers, ctorParams, throwableMessage;
  jmethodID boolValue, intValue, longValue, floatValue, doubleValue, shortValue, byteValue;
  jmethodID boolOf, intOf, longOf, floatOf, doubleOf;

  explicit Reflect(JNIEnv* env);
};
Reflect& R(JNIEnv* env);

std::string ClassNameOf(JNIEnv* env, jclass cls);
std::string Slashed(std::string name);

// The member of `cls` that the arguments choose (see java_object.h).
std::shared_ptr<const ResolvedCall> Resolve(JNIEnv* env, jclass cls, const std::string& className,
                                            const std::string& name, JavaArgs args, Want want);
// A reference result of `call` as a host value.
JavaValue ResultFromJava(JNIEnv* env, const ResolvedCall& call, jobject value);

inline double RealOf(const JavaValue& a) {
  return a.kind == JavaValue::Kind::Float || a.kind == JavaValue::Kind::Double ? a.d : static_cast<double>(a.l);
}
// A host Array as a new Java array of the parameter's type (a new local reference).
jobject MakeArray(JNIEnv* env, const ParamInfo& p, const JavaValue& a);
// A Java array as an Array; nothing when `value` is no array the interop reads.
std::optional<JavaValue> ArrayFromJava(JNIEnv* env, jobject value);

}  // namespace detail
}  // namespace android
