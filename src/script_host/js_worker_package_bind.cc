// Script binding of JsWorker.Package. What a script sets on `value` or
// `info` is checked as it is set, so a value that cannot reach another
// environment is refused at the sender, with the message its receiver would
// have met, and no receiver ever sees a half-filled package. Engine objects
// (GameObject, Component and their kinds) are refused too: they belong to the
// main thread, and a worker holding one could reach scene state from its own.
#include "platform/engine/object.h"
#include "platform/script/bind.h"
#include "platform/script/value_copy.h"
#include "src/script_host/js_worker_package.h"

namespace {

// A package field's value, checked for the crossing.
struct CrossingValue {
  script::Any value;
};

void RefuseEngineObject(const script::detail::HostRef& ref) {
  if (!script::detail::HostCast<engine::Object>(ref)) return;
  const std::string name = ref.cls && !ref.cls->path.empty() ? ref.cls->path : "engine object";
  throw script::BindingError("a " + name +
                             " cannot be put in a JsWorker.Package: engine objects stay on the main thread");
}

}  // namespace

namespace script {

template <>
struct Converter<CrossingValue> {
  static bool Is(EnvState&, v8::Local<v8::Value>) { return true; }
  static CrossingValue From(EnvState& st, v8::Local<v8::Value> v) {
    // A symbol has no host form at all: the copy says why it cannot cross.
    if (v->IsSymbol()) {
      throw BindingError("a script value cannot be passed to another script environment: " +
                         detail::CopyValue(st, v)->error);
    }
    CrossingValue out{detail::ToAny(st, v)};
    if (const detail::HostRef* host = out.value.host()) RefuseEngineObject(*host);
    if (const detail::ScriptRef* ref = out.value.script()) {
      if (!ref->copy) throw BindingError("a script function cannot be passed to another script environment");
      if (!ref->copy->error.empty())
        throw BindingError("a script value cannot be passed to another script environment: " + ref->copy->error);
      for (const detail::HostRef& inner : ref->copy->hosts) RefuseEngineObject(inner);
    }
    return out;
  }
};

}  // namespace script

namespace {

const script::Registration kJsWorkerPackage([] {
  using js_worker_nested::Package;
  using js_worker_nested::Type;
  script::Class<Package>("JsWorker.Package")
      .Constructor(script::New<Package>())
      .Property("type", &Package::type, &Package::set_type)
      .Property("value", &Package::value, [](Package& p, CrossingValue v) { p.set_value(std::move(v.value)); })
      .Property("info", &Package::info, [](Package& p, CrossingValue v) { p.set_info(std::move(v.value)); })
      .Property("id", &Package::id, &Package::set_id)
      .StaticMethod("ToBytes", &Package::ToBytes)
      .StaticMethod("ToArrayBuffer", &Package::ToArrayBuffer);
});

}  // namespace
