#pragma once
// Host callbacks made from script functions, and script functions made from
// host callbacks.
//
// A script function converted to std::function<R(A...)> remembers its
// environment and that environment's thread:
//   - on that thread it runs at once; a script exception comes back as
//     ScriptError, except a host error that the script let through, which
//     comes back as that host exception (its type and fields kept);
//   - on another thread, a callback returning void is posted and runs at the
//     environment's next Tick; one returning a value throws "Incorrect in thread";
//   - after the environment was disposed, a void callback does nothing (its
//     first such call logs a warning) and one returning a value throws, so
//     that its holder ends it;
//   - copies may be dropped on any thread; the script value is released on
//     the environment's thread.
// Converting needs the shape R(A...) registered with the environment
// (JsEnv::UsingCallback, or the bindings' registration of all shapes).

#include <v8.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#include "platform/script/callback_targets.h"
#include "platform/script/converters.h"
#include "platform/script/overloads.h"

namespace script {

namespace detail {

template <class R, class... A>
template <class... B>
R ScriptCallable<R(A...)>::CallOn(const ValueRef& fn, const B&... args) {
  EnvState& st = *fn.link()->state();
  v8::Isolate* iso = st.isolate();
  v8::Isolate::Scope isolateScope(iso);
  v8::HandleScope handles(iso);
  v8::Local<v8::Context> ctx = st.context();
  v8::Context::Scope contextScope(ctx);
  v8::TryCatch caught(iso);
  v8::Local<v8::Value> argv[sizeof...(B) + 1] = {Converter<std::decay_t<B>>::To(st, args)...};
  v8::Local<v8::Function> function = st.Get(fn).template As<v8::Function>();
  v8::Local<v8::Value> result;
  if (!function->Call(ctx, v8::Undefined(iso), static_cast<int>(sizeof...(B)), argv).ToLocal(&result)) {
    st.Rethrow(caught);
  }
  if constexpr (!std::is_void_v<R>) {
    if (!Converter<R>::Is(st, result))
      throw BindingError("a script callback returned a value of the wrong type: " + st.Utf8(result));
    return Converter<R>::From(st, result);
  }
}

template <class R, class... A>
void CallHostCallable(const v8::FunctionCallbackInfo<v8::Value>& info) {
  using Fn = std::function<R(A...)>;
  auto* holder = static_cast<ObjectHolder*>(info.Data().As<v8::External>()->Value());
  const Fn& fn = *static_cast<const Fn*>(holder->ptr);
  EnvState& st = EnvState::From(info.GetIsolate());
  Guarded(st, "at host callback", [&] {
    if (!Overload<void, Fn, CallKind::Static>::TryCall(fn, st, info, nullptr, nullptr))
      ThrowInvalidArguments(st, "callback");
  });
}

}  // namespace detail

template <class R, class... A>
struct Converter<std::function<R(A...)>> {
  using Fn = std::function<R(A...)>;
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsFunction() || v->IsNullOrUndefined(); }
  static Fn From(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsNullOrUndefined()) return {};
    auto function = v.As<v8::Function>();
    if (const std::shared_ptr<void>* host = st.CallableOf(function, detail::ClassOf<Fn>()))
      return Fn(detail::HostCallable<R(A...)>{std::static_pointer_cast<Fn>(*host)});
    if (!st.HasShape(typeid(R(A...))))
      throw BindingError("callback shape is not registered: " + detail::Demangle(typeid(R(A...)).name()));
    return Fn(detail::ScriptCallable<R(A...)>(st.RefOf(function)));
  }
  static v8::Local<v8::Value> To(EnvState& st, const Fn& f) {
    if (!f) return v8::Null(st.isolate());
    if (const auto* script = f.template target<detail::ScriptCallable<R(A...)>>();
        script && script->ref()->link() == st.link()) {
      return st.Get(*script->ref());
    }
    std::shared_ptr<Fn> shared;
    if (const auto* host = f.template target<detail::HostCallable<R(A...)>>()) shared = host->fn;
    else shared = std::make_shared<Fn>(f);
    return st.WrapCallable(shared, detail::ClassOf<Fn>(), &detail::CallHostCallable<R, A...>);
  }
};

}  // namespace script
