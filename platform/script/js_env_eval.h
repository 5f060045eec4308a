#pragma once
// The V8 side of JsEnv: running host code inside the environment's scopes
// and converting a chunk's value. Kept out of js_env.h so that class headers
// holding a JsEnv stay free of V8.

#include <v8.h>

#include "platform/script/js_env.h"
#include "platform/script/script_callable.h"

namespace script {

template <class F>
decltype(auto) JsEnv::InScope(F&& body) {
  CheckThread();
  v8::Isolate* iso = state_->isolate();
  v8::Isolate::Scope isolateScope(iso);
  v8::HandleScope handles(iso);
  v8::Context::Scope contextScope(state_->context());
  return body(*state_);
}

template <class T>
struct detail::EvalAs {
  static T Run(JsEnv& env, std::string_view chunk, std::string_view chunkName) {
    return env.InScope([&](EnvState& st) -> T {
      v8::Local<v8::Value> value = st.Evaluate(chunk, chunkName);
      if (!Converter<T>::Is(st, value))
        throw BindingError("the chunk's value does not convert to " + detail::Demangle(typeid(T).name()));
      return Converter<T>::From(st, value);
    });
  }
};

}  // namespace script
