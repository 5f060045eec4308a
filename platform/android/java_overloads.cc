// Choosing among a member's overloads by the host values passed (the order
// of fits is in java_object.h), and what its result can be.
#include <limits>
#include <unordered_map>

#include "platform/android/java_internal.h"

namespace android {
namespace detail {
namespace {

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

// What a result of the declared class `cls` can be (see ResultForm).
void SetResultForm(JNIEnv* env, jclass cls, const std::string& name, ResolvedCall& call) {
  if (name == "java.lang.String") {
    call.form = ResultForm::kString;
    return;
  }
  // Arrays pass where these are declared; boxes and texts where any type they are assignable to is.
  if (name.starts_with('[') || name == "java.lang.Object" || name == "java.lang.Cloneable" ||
      name == "java.io.Serializable") {
    return;
  }
  Reflect& r = R(env);
  for (jclass special : {r.stringClass, r.boolClass, r.intClass, r.longClass, r.floatClass, r.doubleClass,
                         r.shortClass, r.byteClass}) {
    if (env->IsAssignableFrom(special, cls)) return;
  }
  call.form = ResultForm::kObject;
  constexpr jint kFinal = 0x0010;
  const jint modifiers = env->CallIntMethod(cls, r.classModifiers);
  ThrowIfPending(env);
  if ((modifiers & kFinal) != 0) call.exact = ClassFor(env, cls, name);
}

}  // namespace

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
      const std::string resultName = ClassNameOf(env, result.get());
      call->result = TypeOf(resultName);
      if (call->result == JType::Ref) SetResultForm(env, result.get(), resultName, *call);
    }
    call->refParams = std::any_of(call->params.begin(), call->params.end(),
                                  [](const ParamInfo& p) { return p.type == JType::Ref; });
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

}  // namespace detail
}  // namespace android
