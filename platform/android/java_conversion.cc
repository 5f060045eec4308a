// Host values to and from Java: texts, boxes, objects, and the Java
// exception that a call leaves pending.
#include <algorithm>
#include <stdexcept>

#include "platform/android/java_internal.h"
#include "platform/base/utf16.h"

namespace android {
namespace detail {

Reflect::Reflect(JNIEnv* env) {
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
  classModifiers = env->GetMethodID(classClass, "getModifiers", "()I");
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

std::string ToUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  const jsize n = env->GetStringLength(text);
  // Most texts that cross are short: those need no buffer of their own.
  std::array<char16_t, 256> small;
  std::u16string large;
  char16_t* units = static_cast<std::size_t>(n) <= small.size() ? small.data() : (large.resize(static_cast<std::size_t>(n)), large.data());
  env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(units));
  return base::Utf8FromUtf16({units, static_cast<std::size_t>(n)});
}

jstring NewString(JNIEnv* env, const std::string& utf8) {
  // NewStringUTF takes modified UTF-8, which differs for U+0000 and outside the BMP.
  const std::u16string units = base::Utf16FromUtf8(utf8);
  jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  ThrowIfPending(env);
  return s;
}

void ThrowPending(JNIEnv* env) {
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
  if (std::optional<JavaValue> array = ArrayFromJava(env, value)) return std::move(*array);
  return JavaValue::Object(std::make_shared<AndroidJavaObject>(env, value));
}

JavaValue ResultFromJava(JNIEnv* env, const ResolvedCall& call, jobject value) {
  if (!value) return JavaValue::Null();
  switch (call.form) {
    case ResultForm::kString: return JavaValue::String(ToUtf8(env, static_cast<jstring>(value)));
    case ResultForm::kObject:
      return JavaValue::Object(
          std::make_shared<AndroidJavaObject>(env, value, call.exact ? call.exact : ClassOfObject(env, value)));
    case ResultForm::kAny: break;
  }
  return FromJava(env, value);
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
}  // namespace android
