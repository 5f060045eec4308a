// Arrays both ways: host Arrays as Java arrays of a parameter's type, and
// Java arrays of primitives or objects as Arrays.
#include "platform/android/java_internal.h"

namespace android {
namespace detail {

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


namespace {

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

std::optional<JavaValue> ArrayFromJava(JNIEnv* env, jobject value) {
  Reflect& r = R(env);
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
  return std::nullopt;
}

}  // namespace detail
}  // namespace android
