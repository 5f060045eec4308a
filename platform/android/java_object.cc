#include "platform/android/java_object.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <unordered_map>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/android/jvm.h"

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

struct ResolvedCall {
  jmethodID id = nullptr;
  std::vector<ParamInfo> params;
  JType result = JType::Void;
};

enum class Want : std::uint8_t { kStatic, kInstance, kConstructor };

// Resolved calls of one class by member, argument kinds and argument classes.
// Entries are only ever appended, so lookups take no lock: a reader sees the
// entries published before the count it loads.
class CallCache {
 public:
  const ResolvedCall* Find(Want want, const std::string& name, JavaArgs args) const {
    const std::size_t n = count_.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i) {
      const Entry& e = entries_[i];
      if (e.want == want && Matches(e, args) && e.name == name) return e.call.get();
    }
    return nullptr;
  }

  void Put(Want want, const std::string& name, JavaArgs args, std::shared_ptr<const ResolvedCall> call) {
    if (!Cacheable(args)) return;
    std::lock_guard lock(write_);
    const std::size_t n = count_.load(std::memory_order_relaxed);
    if (n == kCapacity) return;  // a class called in this many ways resolves the rest each time
    Entry& e = entries_[n];
    e.want = want;
    e.name = name;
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
    std::string name;
    std::vector<ArgKey> kinds;
    std::shared_ptr<const ResolvedCall> call;
  };

  // Which array overload fits depends on every item: arrays resolve each time.
  static bool Cacheable(JavaArgs args) {
    return std::none_of(args.begin(), args.end(), [](const JavaValue& a) { return a.kind == JavaValue::Kind::Array; });
  }
  static bool Matches(const Entry& e, JavaArgs args) {
    if (e.kinds.size() != args.size()) return false;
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

namespace {

// Classes and members of java.lang the interop itself uses, resolved once.
struct Reflect {
  jclass classClass, methodClass, ctorClass, stringClass, throwableClass;
  jclass boolClass, intClass, longClass, floatClass, doubleClass, shortClass, byteClass;
  jclass intArray, longArray, boolArray, floatArray, doubleArray, objectArray;
  jmethodID getMethods, getConstructors, getName, getComponentType;
  jmethodID methodName, methodParams, methodResult, methodModifiers, ctorParams, throwableMessage;
  jmethodID boolValue, intValue, longValue, floatValue, doubleValue, shortValue, byteValue;
  jmethodID boolOf, intOf, longOf, floatOf, doubleOf;

  explicit Reflect(JNIEnv* env) {
    auto global = [env](const char* name) {
      LocalRef<jclass> local(env, env->FindClass(name));
      if (!local) {
        env->ExceptionClear();
        throw std::runtime_error(std::string("the JVM lacks ") + name);
      }
      return static_cast<jclass>(env->NewGlobalRef(local.get()));
    };
    classClass = global("java/lang/Class");
    methodClass = global("java/lang/reflect/Method");
    ctorClass = global("java/lang/reflect/Constructor");
    stringClass = global("java/lang/String");
    throwableClass = global("java/lang/Throwable");
    boolClass = global("java/lang/Boolean");
    intClass = global("java/lang/Integer");
    longClass = global("java/lang/Long");
    floatClass = global("java/lang/Float");
    doubleClass = global("java/lang/Double");
    shortClass = global("java/lang/Short");
    byteClass = global("java/lang/Byte");
    intArray = global("[I");
    longArray = global("[J");
    boolArray = global("[Z");
    floatArray = global("[F");
    doubleArray = global("[D");
    objectArray = global("[Ljava/lang/Object;");
    getMethods = env->GetMethodID(classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    getConstructors = env->GetMethodID(classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    getComponentType = env->GetMethodID(classClass, "getComponentType", "()Ljava/lang/Class;");
    methodName = env->GetMethodID(methodClass, "getName", "()Ljava/lang/String;");
    methodParams = env->GetMethodID(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    methodResult = env->GetMethodID(methodClass, "getReturnType", "()Ljava/lang/Class;");
    methodModifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
    ctorParams = env->GetMethodID(ctorClass, "getParameterTypes", "()[Ljava/lang/Class;");
    throwableMessage = env->GetMethodID(throwableClass, "getMessage", "()Ljava/lang/String;");
    boolValue = env->GetMethodID(boolClass, "booleanValue", "()Z");
    intValue = env->GetMethodID(intClass, "intValue", "()I");
    longValue = env->GetMethodID(longClass, "longValue", "()J");
    floatValue = env->GetMethodID(floatClass, "floatValue", "()F");
    doubleValue = env->GetMethodID(doubleClass, "doubleValue", "()D");
    shortValue = env->GetMethodID(shortClass, "shortValue", "()S");
    byteValue = env->GetMethodID(byteClass, "byteValue", "()B");
    boolOf = env->GetStaticMethodID(boolClass, "valueOf", "(Z)Ljava/lang/Boolean;");
    intOf = env->GetStaticMethodID(intClass, "valueOf", "(I)Ljava/lang/Integer;");
    longOf = env->GetStaticMethodID(longClass, "valueOf", "(J)Ljava/lang/Long;");
    floatOf = env->GetStaticMethodID(floatClass, "valueOf", "(F)Ljava/lang/Float;");
    doubleOf = env->GetStaticMethodID(doubleClass, "valueOf", "(D)Ljava/lang/Double;");
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      throw std::runtime_error("the JVM lacks a reflection member the interop uses");
    }
  }
};

Reflect& R(JNIEnv* env) {
  static Reflect reflect(env);
  return reflect;
}

std::string ClassNameOf(JNIEnv* env, jclass cls) {
  LocalRef<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(cls, R(env).getName)));
  ThrowIfPending(env);
  return ToUtf8(env, name.get());
}

std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

std::u16string ToUtf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, n, c);
    if (U16_LENGTH(c) == 1) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(U16_LEAD(c));
      out += static_cast<char16_t>(U16_TRAIL(c));
    }
  }
  return out;
}

const char* KindName(JavaValue::Kind kind) {
  switch (kind) {
    case JavaValue::Kind::Null: return "null";
    case JavaValue::Kind::Bool: return "boolean";
    case JavaValue::Kind::Int: return "int";
    case JavaValue::Kind::Long: return "long";
    case JavaValue::Kind::Float: return "float";
    case JavaValue::Kind::Double: return "double";
    case JavaValue::Kind::String: return "String";
    case JavaValue::Kind::Object: return "object";
    case JavaValue::Kind::Array: return "array";
  }
  return "?";
}

std::string Describe(JavaArgs args) {
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out += ", ";
    out += a.kind == JavaValue::Kind::Object ? a.o->ClassName() : KindName(a.kind);
  }
  return out;
}

JType TypeOf(const std::string& name) {
  static const std::unordered_map<std::string, JType> primitives = {
      {"void", JType::Void},   {"boolean", JType::Boolean}, {"byte", JType::Byte},   {"char", JType::Char},
      {"short", JType::Short}, {"int", JType::Int},         {"long", JType::Long},   {"float", JType::Float},
      {"double", JType::Double}};
  const auto it = primitives.find(name);
  return it == primitives.end() ? JType::Ref : it->second;
}

JType ArrayElementOf(char code) {
  switch (code) {
    case 'Z': return JType::Boolean;
    case 'B': return JType::Byte;
    case 'C': return JType::Char;
    case 'S': return JType::Short;
    case 'I': return JType::Int;
    case 'J': return JType::Long;
    case 'F': return JType::Float;
    case 'D': return JType::Double;
    default: return JType::Ref;
  }
}

ParamInfo ParamOf(JNIEnv* env, jclass cls) {
  ParamInfo p;
  p.name = ClassNameOf(env, cls);
  p.type = TypeOf(p.name);
  if (p.name.size() > 1 && p.name[0] == '[') {
    p.isArray = true;
    p.element = ArrayElementOf(p.name[1]);
    LocalRef<jclass> component(env, static_cast<jclass>(env->CallObjectMethod(cls, R(env).getComponentType)));
    ThrowIfPending(env);
    p.elementName = ClassNameOf(env, component.get());
    if (p.element == JType::Ref) p.elementClass = MakeGlobal(env, component.get());
  }
  return p;
}

constexpr int kNoFit = -1;

bool IsObjectLike(const std::string& p) {
  return p == "java.lang.Object" || p == "java.io.Serializable" || p == "java.lang.Comparable";
}

// How well a primitive, text or null fits a parameter of type (t, name).
int FitScalar(const JavaValue& a, JType t, const std::string& p) {
  using K = JavaValue::Kind;
  const bool number = p == "java.lang.Number" || IsObjectLike(p);
  switch (a.kind) {
    case K::Null: return t == JType::Ref ? 1 : kNoFit;
    case K::Bool:
      if (t == JType::Boolean) return 0;
      return p == "java.lang.Boolean" ? 1 : IsObjectLike(p) ? 3 : kNoFit;
    case K::Int:
      if (t == JType::Int) return 0;
      if (t == JType::Long) return 1;
      if (t == JType::Double) return 2;
      if (t == JType::Float) return 3;
      return p == "java.lang.Integer" ? 4 : number ? 5 : kNoFit;
    case K::Long:
      if (t == JType::Long) return 0;
      if (t == JType::Double) return 2;
      if (t == JType::Float) return 3;
      return p == "java.lang.Long" ? 4 : number ? 5 : kNoFit;
    case K::Float:
      if (t == JType::Float) return 0;
      if (t == JType::Double) return 1;
      return p == "java.lang.Float" ? 3 : number ? 4 : kNoFit;
    case K::Double:
      if (t == JType::Double) return 0;
      if (t == JType::Float) return 2;
      return p == "java.lang.Double" ? 3 : number ? 4 : kNoFit;
    case K::String:
      if (p == "java.lang.String") return 0;
      return p == "java.lang.CharSequence" ? 1 : IsObjectLike(p) ? 2 : kNoFit;
    default: return kNoFit;
  }
}

int Fit(JNIEnv* env, const JavaValue& a, const ParamInfo& p, jclass paramClass) {
  using K = JavaValue::Kind;
  if (a.kind == K::Object) {
    if (p.type != JType::Ref || !env->IsInstanceOf(a.o->get(), paramClass)) return kNoFit;
    return a.o->ClassName() == p.name ? 0 : 1;
  }
  if (a.kind == K::Array) {
    if (!p.isArray || p.elementName.starts_with('[')) return kNoFit;
    int worst = 0;
    for (const auto& item : a.items) {
      int fit = kNoFit;
      if (item.kind == K::Object) {
        if (p.element == JType::Ref && env->IsInstanceOf(item.o->get(), static_cast<jclass>(p.elementClass.get())))
          fit = 1;
      } else if (item.kind != K::Array) {
        fit = FitScalar(item, p.element, p.elementName);
      }
      if (fit < 0) return kNoFit;
      worst = std::max(worst, fit);
    }
    return worst;
  }
  return FitScalar(a, p.type, p.name);
}

std::shared_ptr<const ResolvedCall> Resolve(JNIEnv* env, jclass cls, const std::string& className,
                                            const std::string& name, JavaArgs args, Want want) {
  Reflect& r = R(env);
  LocalRef<jobjectArray> members(
      env, static_cast<jobjectArray>(
               env->CallObjectMethod(cls, want == Want::kConstructor ? r.getConstructors : r.getMethods)));
  ThrowIfPending(env);
  const jsize count = env->GetArrayLength(members.get());
  int bestCost = std::numeric_limits<int>::max();
  std::shared_ptr<ResolvedCall> best;
  for (jsize i = 0; i < count; ++i) {
    LocalRef<jobject> member(env, env->GetObjectArrayElement(members.get(), i));
    if (want != Want::kConstructor) {
      LocalRef<jstring> memberName(env, static_cast<jstring>(env->CallObjectMethod(member.get(), r.methodName)));
      ThrowIfPending(env);
      if (ToUtf8(env, memberName.get()) != name) continue;
      const bool isStatic = (env->CallIntMethod(member.get(), r.methodModifiers) & 0x0008) != 0;
      if (isStatic != (want == Want::kStatic)) continue;
    }
    LocalRef<jobjectArray> params(env, static_cast<jobjectArray>(env->CallObjectMethod(
                                           member.get(), want == Want::kConstructor ? r.ctorParams : r.methodParams)));
    ThrowIfPending(env);
    if (env->GetArrayLength(params.get()) != static_cast<jsize>(args.size())) continue;
    auto call = std::make_shared<ResolvedCall>();
    int cost = 0;
    for (std::size_t k = 0; k < args.size() && cost >= 0; ++k) {
      LocalRef<jclass> p(env, static_cast<jclass>(env->GetObjectArrayElement(params.get(), static_cast<jsize>(k))));
      call->params.push_back(ParamOf(env, p.get()));
      const int fit = Fit(env, args[k], call->params.back(), p.get());
      cost = fit < 0 ? -1 : cost + fit;
    }
    if (cost < 0 || cost >= bestCost) continue;
    if (want == Want::kConstructor) {
      call->result = JType::Void;
    } else {
      LocalRef<jclass> result(env, static_cast<jclass>(env->CallObjectMethod(member.get(), r.methodResult)));
      ThrowIfPending(env);
      call->result = TypeOf(ClassNameOf(env, result.get()));
    }
    call->id = env->FromReflectedMethod(member.get());
    bestCost = cost;
    best = std::move(call);
  }
  ThrowIfPending(env);
  if (!best) {
    if (want == Want::kConstructor)
      throw JavaLookupError("Java constructor not found: " + className + "(" + Describe(args) + ")");
    throw JavaLookupError("Java method not found: " + className + "." + name + "(" + Describe(args) + ")");
  }
  return best;
}

double RealOf(const JavaValue& a) {
  return a.kind == JavaValue::Kind::Float || a.kind == JavaValue::Kind::Double ? a.d : static_cast<double>(a.l);
}

template <class T, class NewArray, class SetRegion, class Get>
jobject PrimitiveArray(JNIEnv* env, const JavaValue& a, NewArray make, SetRegion set, Get get) {
  const auto n = static_cast<jsize>(a.items.size());
  std::vector<T> values;
  values.reserve(a.items.size());
  for (const auto& x : a.items) values.push_back(static_cast<T>(get(x)));
  auto array = (env->*make)(n);
  if (array) (env->*set)(array, 0, n, values.data());
  return array;
}

jobject MakeArray(JNIEnv* env, const ParamInfo& p, const JavaValue& a) {
  switch (p.element) {
    case JType::Boolean:
      return PrimitiveArray<jboolean>(env, a, &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion,
                                      [](const JavaValue& x) { return x.b; });
    case JType::Int:
      return PrimitiveArray<jint>(env, a, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion,
                                  [](const JavaValue& x) { return x.l; });
    case JType::Long:
      return PrimitiveArray<jlong>(env, a, &JNIEnv::NewLongArray, &JNIEnv::SetLongArrayRegion,
                                   [](const JavaValue& x) { return x.l; });
    case JType::Float:
      return PrimitiveArray<jfloat>(env, a, &JNIEnv::NewFloatArray, &JNIEnv::SetFloatArrayRegion, RealOf);
    case JType::Double:
      return PrimitiveArray<jdouble>(env, a, &JNIEnv::NewDoubleArray, &JNIEnv::SetDoubleArrayRegion, RealOf);
    case JType::Ref: {
      const auto n = static_cast<jsize>(a.items.size());
      LocalRef<jobjectArray> array(env, env->NewObjectArray(n, static_cast<jclass>(p.elementClass.get()), nullptr));
      ThrowIfPending(env);
      for (jsize k = 0; k < n; ++k) {
        LocalRef<jobject> item(env, ToJavaObject(env, a.items[static_cast<std::size_t>(k)]));
        env->SetObjectArrayElement(array.get(), k, item.get());
        ThrowIfPending(env);
      }
      return env->NewLocalRef(array.get());
    }
    default: throw JavaLookupError("no array of " + p.elementName + " can be made from host values");
  }
}

// The arguments as JNI values for the chosen parameters. References they
// need live in `refs` until the call has returned.
class JniArgs {
 public:
  JniArgs(JNIEnv* env, const ResolvedCall& call, JavaArgs args) : env_(env) {
    jvalue* out = args.size() <= inline_.size() ? inline_.data() : (heap_.resize(args.size()), heap_.data());
    for (std::size_t i = 0; i < args.size(); ++i) {
      const JavaValue& a = args[i];
      const ParamInfo& p = call.params[i];
      switch (p.type) {
        case JType::Boolean: out[i].z = a.b ? JNI_TRUE : JNI_FALSE; break;
        case JType::Int: out[i].i = static_cast<jint>(a.l); break;
        case JType::Long: out[i].j = a.l; break;
        case JType::Float: out[i].f = static_cast<jfloat>(RealOf(a)); break;
        case JType::Double: out[i].d = RealOf(a); break;
        case JType::Ref: {
          jobject ref = a.kind == JavaValue::Kind::Array ? MakeArray(env, p, a) : ToJavaObject(env, a);
          ThrowIfPending(env);
          if (ref) refs_.emplace_back(env, ref);
          out[i].l = ref;
          break;
        }
        default: throw JavaLookupError("no host value converts to a Java " + p.name);
      }
    }
    values_ = out;
  }
  [[nodiscard]] const jvalue* get() const { return values_; }

 private:
  JNIEnv* env_;
  std::array<jvalue, 6> inline_{};
  std::vector<jvalue> heap_;
  std::vector<LocalRef<jobject>> refs_;
  const jvalue* values_ = nullptr;
};

JavaValue Invoke(JNIEnv* env, const ResolvedCall& call, jobject target, jclass cls, JavaArgs args) {
  const JniArgs jni(env, call, args);
  const jvalue* v = jni.get();
  const bool isStatic = target == nullptr;
  JavaValue out;
#define HOST_JNI_CALL(Type) \
  (isStatic ? env->CallStatic##Type##MethodA(cls, call.id, v) : env->Call##Type##MethodA(target, call.id, v))
  switch (call.result) {
    case JType::Void:
      if (isStatic) env->CallStaticVoidMethodA(cls, call.id, v);
      else env->CallVoidMethodA(target, call.id, v);
      break;
    case JType::Boolean: out = JavaValue::Bool(HOST_JNI_CALL(Boolean) != JNI_FALSE); break;
    case JType::Int: out = JavaValue::Int(HOST_JNI_CALL(Int)); break;
    case JType::Long: out = JavaValue::Long(HOST_JNI_CALL(Long)); break;
    case JType::Float: out = JavaValue::Float(HOST_JNI_CALL(Float)); break;
    case JType::Double: out = JavaValue::Double(HOST_JNI_CALL(Double)); break;
    case JType::Short: out = JavaValue::Int(HOST_JNI_CALL(Short)); break;
    case JType::Byte: out = JavaValue::Int(HOST_JNI_CALL(Byte)); break;
    case JType::Char: out = JavaValue::Int(HOST_JNI_CALL(Char)); break;
    case JType::Ref: {
      LocalRef<jobject> result(env, HOST_JNI_CALL(Object));
      ThrowIfPending(env);
      return FromJava(env, result.get());
    }
  }
#undef HOST_JNI_CALL
  ThrowIfPending(env);
  return out;
}

std::shared_ptr<CallCache> CacheOf(const std::string& className) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<CallCache>> caches;
  std::lock_guard lock(mutex);
  auto& cache = caches[className];
  if (!cache) cache = std::make_shared<CallCache>();
  return cache;
}

template <class T, class A, class Wrap>
JavaValue ArrayFrom(JNIEnv* env, jobject value, void (JNIEnv::*get)(A, jsize, jsize, T*), Wrap wrap) {
  const auto array = static_cast<A>(value);
  const jsize n = env->GetArrayLength(array);
  std::vector<T> values(static_cast<std::size_t>(n));
  (env->*get)(array, 0, n, values.data());
  std::vector<JavaValue> items;
  items.reserve(values.size());
  for (const T& v : values) items.push_back(wrap(v));
  return JavaValue::Array(std::move(items));
}

}  // namespace

std::string ToUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  const jsize n = env->GetStringLength(text);
  std::u16string chars(static_cast<std::size_t>(n), u'\0');
  env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(chars.data()));
  std::string out;
  out.reserve(chars.size());
  const auto* s = reinterpret_cast<const UChar*>(chars.data());
  for (std::size_t i = 0; i < chars.size();) {
    UChar32 c;
    U16_NEXT_OR_FFFD(s, i, chars.size(), c);  // a lone surrogate becomes U+FFFD
    std::uint8_t bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(reinterpret_cast<const char*>(bytes), length);
  }
  return out;
}

jstring NewString(JNIEnv* env, const std::string& utf8) {
  // NewStringUTF takes modified UTF-8, which differs for U+0000 and outside the BMP.
  const std::u16string text = ToUtf16(utf8);
  jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
  ThrowIfPending(env);
  return s;
}

void ThrowIfPending(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  env->ExceptionClear();
  Reflect& r = R(env);
  LocalRef<jclass> cls(env, env->GetObjectClass(thrown.get()));
  LocalRef<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(cls.get(), r.getName)));
  if (env->ExceptionCheck()) env->ExceptionClear();
  LocalRef<jstring> message(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), r.throwableMessage)));
  if (env->ExceptionCheck()) env->ExceptionClear();
  throw JavaException(ToUtf8(env, name.get()), ToUtf8(env, message.get()));
}

JavaValue FromJava(JNIEnv* env, jobject value) {
  if (!value) return JavaValue::Null();
  Reflect& r = R(env);
  if (env->IsInstanceOf(value, r.stringClass)) return JavaValue::String(ToUtf8(env, static_cast<jstring>(value)));
  if (env->IsInstanceOf(value, r.intClass)) return JavaValue::Int(env->CallIntMethod(value, r.intValue));
  if (env->IsInstanceOf(value, r.longClass)) return JavaValue::Long(env->CallLongMethod(value, r.longValue));
  if (env->IsInstanceOf(value, r.boolClass)) return JavaValue::Bool(env->CallBooleanMethod(value, r.boolValue));
  if (env->IsInstanceOf(value, r.doubleClass)) return JavaValue::Double(env->CallDoubleMethod(value, r.doubleValue));
  if (env->IsInstanceOf(value, r.floatClass)) return JavaValue::Float(env->CallFloatMethod(value, r.floatValue));
  if (env->IsInstanceOf(value, r.shortClass)) return JavaValue::Int(env->CallShortMethod(value, r.shortValue));
  if (env->IsInstanceOf(value, r.byteClass)) return JavaValue::Int(env->CallByteMethod(value, r.byteValue));
  const jobject array = value;
  if (env->IsInstanceOf(value, r.intArray))
    return ArrayFrom<jint>(env, array, &JNIEnv::GetIntArrayRegion, [](jint v) { return JavaValue::Int(v); });
  if (env->IsInstanceOf(value, r.longArray))
    return ArrayFrom<jlong>(env, array, &JNIEnv::GetLongArrayRegion, [](jlong v) { return JavaValue::Long(v); });
  if (env->IsInstanceOf(value, r.boolArray))
    return ArrayFrom<jboolean>(env, array, &JNIEnv::GetBooleanArrayRegion,
                               [](jboolean v) { return JavaValue::Bool(v != JNI_FALSE); });
  if (env->IsInstanceOf(value, r.floatArray))
    return ArrayFrom<jfloat>(env, array, &JNIEnv::GetFloatArrayRegion, [](jfloat v) { return JavaValue::Float(v); });
  if (env->IsInstanceOf(value, r.doubleArray))
    return ArrayFrom<jdouble>(env, array, &JNIEnv::GetDoubleArrayRegion,
                              [](jdouble v) { return JavaValue::Double(v); });
  if (env->IsInstanceOf(value, r.objectArray)) {
    auto objects = static_cast<jobjectArray>(value);
    const jsize n = env->GetArrayLength(objects);
    std::vector<JavaValue> items;
    items.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jobject> item(env, env->GetObjectArrayElement(objects, i));
      items.push_back(FromJava(env, item.get()));
    }
    return JavaValue::Array(std::move(items));
  }
  return JavaValue::Object(std::make_shared<AndroidJavaObject>(env, value));
}

jobject ToJavaObject(JNIEnv* env, const JavaValue& v) {
  Reflect& r = R(env);
  jobject out = nullptr;
  switch (v.kind) {
    case JavaValue::Kind::Null: return nullptr;
    case JavaValue::Kind::Bool:
      out = env->CallStaticObjectMethod(r.boolClass, r.boolOf, static_cast<jboolean>(v.b));
      break;
    case JavaValue::Kind::Int: out = env->CallStaticObjectMethod(r.intClass, r.intOf, static_cast<jint>(v.l)); break;
    case JavaValue::Kind::Long:
      out = env->CallStaticObjectMethod(r.longClass, r.longOf, static_cast<jlong>(v.l));
      break;
    case JavaValue::Kind::Float:
      out = env->CallStaticObjectMethod(r.floatClass, r.floatOf, static_cast<jfloat>(v.d));
      break;
    case JavaValue::Kind::Double: out = env->CallStaticObjectMethod(r.doubleClass, r.doubleOf, v.d); break;
    case JavaValue::Kind::String: return NewString(env, v.s);
    case JavaValue::Kind::Object: return env->NewLocalRef(v.o->get());
    case JavaValue::Kind::Array: throw JavaLookupError("an array cannot be passed where a Java object is expected");
  }
  ThrowIfPending(env);
  return out;
}

}  // namespace detail

AndroidJavaClass::AndroidJavaClass(const std::string& className) : name_(className) {
  std::replace(name_.begin(), name_.end(), '/', '.');
  JNIEnv* env = Jvm::Env();
  LocalRef<jclass> cls(env, env->FindClass(detail::Slashed(className).c_str()));
  if (!cls) {
    try {
      detail::ThrowIfPending(env);
    } catch (const JavaException& e) {
      // A class whose static initialiser fails is there, but broken.
      if (e.javaClass() != "java.lang.NoClassDefFoundError" && e.javaClass() != "java.lang.ClassNotFoundException")
        throw;
    }
    throw JavaLookupError("Java class not found: " + name_);
  }
  class_ = MakeGlobal(env, cls.get());
  cache_ = detail::CacheOf(name_);
}

JavaValue AndroidJavaClass::CallStatic(const std::string& method, JavaArgs args) const {
  JNIEnv* env = Jvm::Env();
  const detail::ResolvedCall* call = cache_->Find(detail::Want::kStatic, method, args);
  std::shared_ptr<const detail::ResolvedCall> resolved;
  if (!call) {
    resolved = detail::Resolve(env, get(), name_, method, args, detail::Want::kStatic);
    cache_->Put(detail::Want::kStatic, method, args, resolved);
    call = resolved.get();
  }
  return detail::Invoke(env, *call, nullptr, get(), args);
}

AndroidJavaObject::AndroidJavaObject(const std::string& className, JavaArgs args) {
  const AndroidJavaClass cls(className);
  JNIEnv* env = Jvm::Env();
  const auto call = detail::Resolve(env, cls.get(), cls.name(), "<init>", args, detail::Want::kConstructor);
  const detail::JniArgs jni(env, *call, args);
  LocalRef<jobject> object(env, env->NewObjectA(cls.get(), call->id, jni.get()));
  detail::ThrowIfPending(env);
  Init(env, object.get());
}

AndroidJavaObject::AndroidJavaObject(JNIEnv* env, jobject object) {
  if (!object) throw NullReferenceError("a Java object is required here, not null");
  Init(env, object);
}

void AndroidJavaObject::Init(JNIEnv* env, jobject object) {
  object_ = MakeGlobal(env, object);
  LocalRef<jclass> cls(env, env->GetObjectClass(object));
  class_name_ = detail::ClassNameOf(env, cls.get());
  cache_ = detail::CacheOf(class_name_);
}

JavaValue AndroidJavaObject::Call(const std::string& method, JavaArgs args) const {
  JNIEnv* env = Jvm::Env();
  const detail::ResolvedCall* call = cache_->Find(detail::Want::kInstance, method, args);
  std::shared_ptr<const detail::ResolvedCall> resolved;
  if (!call) {
    LocalRef<jclass> cls(env, env->GetObjectClass(get()));
    resolved = detail::Resolve(env, cls.get(), class_name_, method, args, detail::Want::kInstance);
    cache_->Put(detail::Want::kInstance, method, args, resolved);
    call = resolved.get();
  }
  return detail::Invoke(env, *call, get(), nullptr, args);
}

}  // namespace android
