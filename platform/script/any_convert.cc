/*
 * Translates between V8 values and Any in both directions. ToAny tests from specific to general,
 * and FromAny switches on the kind; only script references depend on which environment asks.
 */
#include "platform/script/converters.h"
#include "platform/script/value_copy.h"

namespace script::detail {

Any ToAny(EnvState& st, v8::Local<v8::Value> v) {
  if (v->IsUndefined()) return Any();
  if (v->IsNull()) return Any::Null();
  if (v->IsBoolean()) return Any::Bool(v->IsTrue());
  if (v->IsNumber()) return Any::Number(v.As<v8::Number>()->Value());
  if (v->IsBigInt()) return Any::BigInt(v.As<v8::BigInt>()->Int64Value());
  if (v->IsString()) return Any::String(st.Utf8(v));
  if (v->IsArrayBuffer()) return Any::Buffer(st.FromArrayBuffer(v.As<v8::ArrayBuffer>()));
  // Must precede the object test below, which would accept a wrapper too and keep it as a script
  // reference.
  if (ObjectHolder* h = st.HolderOf(v)) return Any::FromHost(HostRef{h->object, h->ptr, h->cls, nullptr, nullptr});
  // Functions are objects as well, so they are picked out first; the null copy marks them as
  // unable to cross environments.
  if (v->IsFunction()) return Any::FromScript(ScriptRef{st.RefOf(v.As<v8::Object>()), nullptr});
  // The copy is made now, so another environment sees the object as it was at this conversion.
  if (v->IsObject()) return Any::FromScript(ScriptRef{st.RefOf(v.As<v8::Object>()), CopyValue(st, v)});
  return Any();  // symbols have no host form
}

v8::Local<v8::Value> FromAny(EnvState& st, const Any& v) {
  v8::Isolate* iso = st.isolate();
  switch (v.kind()) {
    case Any::Kind::Undefined:
      return v8::Undefined(iso);
    case Any::Kind::Null:
      return v8::Null(iso);
    case Any::Kind::Boolean:
      return v8::Boolean::New(iso, v.AsBool());
    case Any::Kind::Number:
      return v8::Number::New(iso, v.AsNumber());
    case Any::Kind::BigInt:
      // Reads the integer directly, because going through a double would lose digits above 2^53.
      return v8::BigInt::New(iso, v.AsInteger());
    case Any::Kind::String:
      return st.Str(v.AsString());
    case Any::Kind::Buffer:
      return st.NewArrayBuffer(v.AsBuffer());
    case Any::Kind::Object:
      return st.Wrap(*v.host());
    case Any::Kind::Script: {
      const ScriptRef& ref = *v.script();
      // In its own environment the original value comes back, with its identity; elsewhere the
      // copy is read, or an error thrown if there is none or it recorded a failure.
      if (ref.ref->link() == st.link()) return st.Get(*ref.ref);
      if (!ref.copy) throw BindingError("a script function cannot be passed to another script environment");
      if (!ref.copy->error.empty())
        throw BindingError("a script value cannot be passed to another script environment: " + ref.copy->error);
      return ReadCopy(st, *ref.copy);
    }
  }
  return v8::Undefined(iso);
}

}  // namespace script::detail
