// Java classes and objects reached by name, and calls on them.
#include <algorithm>
#include <unordered_map>

#include "platform/android/java_internal.h"
#include "platform/android/jvm.h"

namespace android {
namespace detail {

namespace {

// Every class met, by name and by reference. A class is looked up by name
// (FindClass) once, and an object's class by comparing references with the
// classes met, which costs less than asking the JVM for its name.
class ClassRegistry {
 public:
  const ClassInfo* Named(JNIEnv* env, const std::string& dottedName) {
    {
      std::lock_guard lock(mutex_);
      if (auto it = by_name_.find(dottedName); it != by_name_.end()) return it->second;
    }
    LocalRef<jclass> cls(env, env->FindClass(Slashed(dottedName).c_str()));
    if (!cls) {
      try {
        ThrowIfPending(env);
      } catch (const JavaException& e) {
        // A class whose static initialiser fails is there, but broken.
        if (e.javaClass() != "java.lang.NoClassDefFoundError" && e.javaClass() != "java.lang.ClassNotFoundException")
          throw;
      }
      throw JavaLookupError("Java class not found: " + dottedName);
    }
    return For(env, cls.get(), dottedName);
  }

  const ClassInfo* OfObject(JNIEnv* env, jobject object) {
    LocalRef<jclass> cls(env, env->GetObjectClass(object));
    if (auto known = Known(env, cls.get())) return known;
    return For(env, cls.get(), ClassNameOf(env, cls.get()));
  }

  const ClassInfo* For(JNIEnv* env, jclass cls, const std::string& dottedName) {
    if (auto known = Known(env, cls)) return known;
    auto made = std::make_unique<const ClassInfo>(
        ClassInfo{MakeGlobal(env, cls), dottedName, std::make_shared<CallCache>()});
    std::lock_guard lock(mutex_);
    // Another thread may have met it meanwhile: one entry per class.
    for (const auto& c : all_) {
      if (env->IsSameObject(c->cls.get(), cls)) return c.get();
    }
    const ClassInfo* kept = all_.emplace_back(std::move(made)).get();
    // Two loaders may each have a class of one name: the name finds the first.
    by_name_.emplace(dottedName, kept);
    return kept;
  }

 private:
  const ClassInfo* Known(JNIEnv* env, jclass cls) {
    std::lock_guard lock(mutex_);
    for (const auto& c : all_) {
      if (env->IsSameObject(c->cls.get(), cls)) return c.get();
    }
    return nullptr;
  }

  std::mutex mutex_;
  // Entries are never removed: classes and objects point at them.
  std::vector<std::unique_ptr<const ClassInfo>> all_;
  std::unordered_map<std::string, const ClassInfo*> by_name_;
};

ClassRegistry& Classes() {
  static ClassRegistry registry;
  return registry;
}

// Most calls pass this many arguments or fewer: their JNI values live on the stack.
constexpr std::size_t kInlineArgs = 6;

// A host number or truth value as the JNI value of a primitive parameter.
inline jvalue Primitive(const JavaValue& a, const ParamInfo& p) {
  jvalue v;
  switch (p.type) {
    case JType::Boolean: v.z = a.b ? JNI_TRUE : JNI_FALSE; break;
    case JType::Int: v.i = static_cast<jint>(a.l); break;
    case JType::Long: v.j = a.l; break;
    case JType::Float: v.f = static_cast<jfloat>(RealOf(a)); break;
    case JType::Double: v.d = RealOf(a); break;
    default: throw JavaLookupError("no host value converts to a Java " + p.name);
  }
  return v;
}

// The arguments as JNI values for the chosen parameters. References they
// need live in `refs` until the call has returned.
class JniArgs {
 public:
  JniArgs(JNIEnv* env, const ResolvedCall& call, JavaArgs args) {
    jvalue* out = args.size() <= inline_.size() ? inline_.data() : (heap_.resize(args.size()), heap_.data());
    for (std::size_t i = 0; i < args.size(); ++i) {
      const JavaValue& a = args[i];
      const ParamInfo& p = call.params[i];
      if (p.type != JType::Ref) {
        out[i] = Primitive(a, p);
        continue;
      }
      jobject ref = a.kind == JavaValue::Kind::Array ? MakeArray(env, p, a) : ToJavaObject(env, a);
      ThrowIfPending(env);
      if (ref) refs_.emplace_back(env, ref);
      out[i].l = ref;
    }
    values_ = out;
  }
  [[nodiscard]] const jvalue* get() const { return values_; }

 private:
  std::array<jvalue, kInlineArgs> inline_;  // each one used is written
  std::vector<jvalue> heap_;
  std::vector<LocalRef<jobject>> refs_;
  const jvalue* values_ = nullptr;
};

JavaValue InvokeWith(JNIEnv* env, const ResolvedCall& call, jobject target, jclass cls, const jvalue* v) {
  const bool isStatic = target == nullptr;
  // Each result is checked for a pending exception before it becomes a host value.
  const auto checked = [env](auto result) {
    ThrowIfPending(env);
    return result;
  };
#define HOST_JNI_CALL(Type) \
  (isStatic ? env->CallStatic##Type##MethodA(cls, call.id, v) : env->Call##Type##MethodA(target, call.id, v))
  switch (call.result) {
    case JType::Void:
      if (isStatic) env->CallStaticVoidMethodA(cls, call.id, v);
      else env->CallVoidMethodA(target, call.id, v);
      ThrowIfPending(env);
      return JavaValue::Null();
    case JType::Boolean: return JavaValue::Bool(checked(HOST_JNI_CALL(Boolean)) != JNI_FALSE);
    case JType::Int: return JavaValue::Int(checked(HOST_JNI_CALL(Int)));
    case JType::Long: return JavaValue::Long(checked(HOST_JNI_CALL(Long)));
    case JType::Float: return JavaValue::Float(checked(HOST_JNI_CALL(Float)));
    case JType::Double: return JavaValue::Double(checked(HOST_JNI_CALL(Double)));
    case JType::Short: return JavaValue::Int(checked(HOST_JNI_CALL(Short)));
    case JType::Byte: return JavaValue::Int(checked(HOST_JNI_CALL(Byte)));
    case JType::Char: return JavaValue::Int(checked(HOST_JNI_CALL(Char)));
    case JType::Ref: {
      LocalRef<jobject> result(env, HOST_JNI_CALL(Object));
      ThrowIfPending(env);
      return ResultFromJava(env, call, result.get());
    }
  }
#undef HOST_JNI_CALL
  return JavaValue::Null();
}

JavaValue Invoke(JNIEnv* env, const ResolvedCall& call, jobject target, jclass cls, JavaArgs args) {
  // Numbers and truth values only: nothing to convert into Java objects or let go of after.
  if (!call.refParams && args.size() <= kInlineArgs) {
    std::array<jvalue, kInlineArgs> values;  // each one used is written
    for (std::size_t i = 0; i < args.size(); ++i) values[i] = Primitive(args[i], call.params[i]);
    return InvokeWith(env, call, target, cls, values.data());
  }
  const JniArgs jni(env, call, args);
  return InvokeWith(env, call, target, cls, jni.get());
}

// A call whose declared result is a reference, as a new local reference.
// (Its arguments are made as Invoke makes them, written out again: through a
// shared template the common call costs a tenth more.)
jobject InvokeForObject(JNIEnv* env, const ResolvedCall& call, jobject target, jclass cls, JavaArgs args) {
  const auto made = [&](const jvalue* v) {
    LocalRef<jobject> result(env, target ? env->CallObjectMethodA(target, call.id, v)
                                         : env->CallStaticObjectMethodA(cls, call.id, v));
    ThrowIfPending(env);
    return result.release();
  };
  if (!call.refParams && args.size() <= kInlineArgs) {
    std::array<jvalue, kInlineArgs> values;  // each one used is written
    for (std::size_t i = 0; i < args.size(); ++i) values[i] = Primitive(args[i], call.params[i]);
    return made(values.data());
  }
  const JniArgs jni(env, call, args);
  return made(jni.get());
}

// A way of calling the cache lacks: resolved, and kept where the cache takes it.
std::shared_ptr<const ResolvedCall> ResolveAndKeep(JNIEnv* env, const ClassInfo& info, Want want,
                                                   std::string_view method, JavaArgs args) {
  auto resolved = Resolve(env, static_cast<jclass>(info.cls.get()), info.name, std::string(method), args, want);
  info.calls->Put(want, method, args, resolved);
  return resolved;
}

// The call the arguments choose, from the class's cache or resolved now;
// `resolved` holds it when the cache does not take it.
const ResolvedCall& FindOrResolve(JNIEnv* env, const ClassInfo& info, Want want, std::string_view method,
                                  JavaArgs args, std::shared_ptr<const ResolvedCall>& resolved) {
  if (const ResolvedCall* call = info.calls->Find(want, method, args)) return *call;
  resolved = ResolveAndKeep(env, info, want, method, args);
  return *resolved;
}

// The first call in a way the cache lacks. Out of line so the cached path
// holds no shared pointer.
[[gnu::noinline]] JavaValue ResolveAndInvoke(JNIEnv* env, const ClassInfo& info, Want want, jobject target,
                                             std::string_view method, JavaArgs args) {
  const std::shared_ptr<const ResolvedCall> resolved = ResolveAndKeep(env, info, want, method, args);
  return Invoke(env, *resolved, target, static_cast<jclass>(info.cls.get()), args);
}

// A call through the class's cache, resolving it on first use.
JavaValue CallThrough(JNIEnv* env, const ClassInfo& info, Want want, jobject target, std::string_view method,
                      JavaArgs args) {
  if (const ResolvedCall* call = info.calls->Find(want, method, args)) [[likely]]
    return Invoke(env, *call, target, static_cast<jclass>(info.cls.get()), args);
  return ResolveAndInvoke(env, info, want, target, method, args);
}

std::string Dotted(std::string name) {
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

}  // namespace

const ClassInfo* ClassNamed(JNIEnv* env, const std::string& dottedName) {
  return Classes().Named(env, dottedName);
}

const ClassInfo* ClassOfObject(JNIEnv* env, jobject object) { return Classes().OfObject(env, object); }

const ClassInfo* ClassFor(JNIEnv* env, jclass cls, const std::string& dottedName) {
  return Classes().For(env, cls, dottedName);
}

}  // namespace detail

AndroidJavaClass::AndroidJavaClass(const std::string& className)
    : class_(detail::ClassNamed(Jvm::Env(), detail::Dotted(className))) {}

const std::string& AndroidJavaClass::name() const { return class_->name; }

jclass AndroidJavaClass::get() const { return static_cast<jclass>(class_->cls.get()); }

JavaValue AndroidJavaClass::CallStatic(std::string_view method, JavaArgs args) const {
  return detail::CallThrough(Jvm::Env(), *class_, detail::Want::kStatic, nullptr, method, args);
}

void AndroidJavaClass::LendStatic(std::string_view method, JavaArgs args, LentUse use, void* context) const {
  JNIEnv* env = Jvm::Env();
  std::shared_ptr<const detail::ResolvedCall> resolved;
  const detail::ResolvedCall& call = detail::FindOrResolve(env, *class_, detail::Want::kStatic, method, args, resolved);
  const auto refused = [&] {
    return JavaLookupError("Java method " + class_->name + "." + std::string(method) + " returns no object");
  };
  if (call.result != detail::JType::Ref) throw refused();
  if (call.form != detail::ResultForm::kObject) {
    // Declared as something that may be a text, box or array: converted as usual.
    const JavaValue value = detail::Invoke(env, call, nullptr, get(), args);
    if (value.IsNull()) return use(context, nullptr);
    if (value.kind != JavaValue::Kind::Object) throw refused();
    return use(context, value.o.get());
  }
  LocalRef<jobject> result(env, detail::InvokeForObject(env, call, nullptr, get(), args));
  if (!result) return use(context, nullptr);
  const AndroidJavaObject lent(AndroidJavaObject::Lent{}, result.get(),
                               call.exact ? call.exact : detail::ClassOfObject(env, result.get()));
  use(context, &lent);
}

AndroidJavaObject::AndroidJavaObject(const std::string& className, JavaArgs args) {
  JNIEnv* env = Jvm::Env();
  const auto info = detail::ClassNamed(env, detail::Dotted(className));
  const auto cls = static_cast<jclass>(info->cls.get());
  std::shared_ptr<const detail::ResolvedCall> resolved;
  const detail::ResolvedCall& call =
      detail::FindOrResolve(env, *info, detail::Want::kConstructor, "<init>", args, resolved);
  const detail::JniArgs jni(env, call, args);
  LocalRef<jobject> object(env, env->NewObjectA(cls, call.id, jni.get()));
  detail::ThrowIfPending(env);
  object_ = OwnedGlobalRef(env, object.get());
  class_ = detail::ClassOfObject(env, object.get());
}

AndroidJavaObject::AndroidJavaObject(JNIEnv* env, jobject object) {
  if (!object) throw NullReferenceError("a Java object is required here, not null");
  object_ = OwnedGlobalRef(env, object);
  class_ = detail::ClassOfObject(env, object);
}

AndroidJavaObject::AndroidJavaObject(JNIEnv* env, jobject object, const detail::ClassInfo* cls)
    : object_(env, object), class_(cls) {}

AndroidJavaObject::AndroidJavaObject(const AndroidJavaObject& other)
    : object_(other.lent_ ? OwnedGlobalRef(Jvm::Env(), other.lent_) : other.object_), class_(other.class_) {}

AndroidJavaObject& AndroidJavaObject::operator=(const AndroidJavaObject& other) {
  if (this != &other) *this = AndroidJavaObject(other);
  return *this;
}

AndroidJavaObject::AndroidJavaObject(AndroidJavaObject&& other)
    : object_(other.lent_ ? OwnedGlobalRef(Jvm::Env(), other.lent_) : std::move(other.object_)),
      class_(other.class_) {}

AndroidJavaObject& AndroidJavaObject::operator=(AndroidJavaObject&& other) {
  if (this != &other) {
    object_ = other.lent_ ? OwnedGlobalRef(Jvm::Env(), other.lent_) : std::move(other.object_);
    lent_ = nullptr;
    class_ = other.class_;
  }
  return *this;
}

const std::string& AndroidJavaObject::ClassName() const { return class_->name; }

JavaValue AndroidJavaObject::Call(std::string_view method, JavaArgs args) const {
  return detail::CallThrough(Jvm::Env(), *class_, detail::Want::kInstance, get(), method, args);
}

}  // namespace android
