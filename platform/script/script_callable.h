#pragma once
// Host callbacks made from script functions, and script functions made from
// host callbacks.
//
// A script function converted to std::function<R(A...)> remembers its
// environment and that environment's thread:
//   - on that thread it runs at once; a script exception comes back as ScriptError;
//   - on another thread, a callback returning void is posted and runs at the
//     environment's next Tick; one returning a value throws "Incorrect in thread";
//   - after the environment was disposed it does nothing and logs a warning
//     (returning a default value);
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

#include "platform/script/converters.h"
#include "platform/script/overloads.h"
#include "platform/script/value_ref.h"

namespace script {

namespace detail {

template <class Sig>
class ScriptCallable;

template <class R, class... A>
class ScriptCallable<R(A...)> {
  static_assert(!std::is_reference_v<R>, "callbacks return values, not references");

 public:
  explicit ScriptCallable(std::shared_ptr<ValueRef> fn) : fn_(std::move(fn)) {}

  R operator()(A... args) const {
    const auto& link = fn_->link();
    if (!link->Alive()) return Disposed();
    if (!link->OnThread()) {
      if constexpr (std::is_void_v<R>) {
        auto call = [fn = fn_, values = std::make_tuple(std::decay_t<A>(args)...)] {
          std::apply([&](const auto&... a) { CallOn(*fn, a...); }, values);
        };
        if (!link->Post(std::move(call))) Disposed();
        return;
      } else {
        throw std::runtime_error("Incorrect in thread");
      }
    }
    return CallOn(*fn_, args...);
  }

  [[nodiscard]] const std::shared_ptr<ValueRef>& ref() const { return fn_; }

 private:
  R Disposed() const {
    fn_->link()->Log(LogLevel::Warning, "a callback of a disposed script environment was called; nothing ran");
    if constexpr (!std::is_void_v<R>) return R{};
  }

  template <class... B>
  static R CallOn(const ValueRef& fn, const B&... args) {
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
      throw st.MakeError(caught);
    }
    if constexpr (!std::is_void_v<R>) {
      if (!Converter<R>::Is(st, result))
        throw BindingError("a script callback returned a value of the wrong type: " + st.Utf8(result));
      return Converter<R>::From(st, result);
    }
  }

  std::shared_ptr<ValueRef> fn_;
};

// A host std::function shared with scripts: it keeps its identity when it
// goes to a script and comes back.
template <class Sig>
struct HostCallable {
  std::shared_ptr<std::function<Sig>> fn;
  template <class... B>
  decltype(auto) operator()(B&&... args) const {
    return (*fn)(std::forward<B>(args)...);
  }
};

template <class R, class... A>
void CallHostCallable(const v8::FunctionCallbackInfo<v8::Value>& info) {
  using Fn = std::function<R(A...)>;
  auto* holder = static_cast<ObjectHolder*>(info.Data().As<v8::External>()->Value());
  const Fn& fn = *static_cast<const Fn*>(holder->ptr);
  EnvState& st = EnvState::From(info.GetIsolate());
  try {
    if (!Overload<void, Fn, CallKind::Static>::TryCall(fn, st, info, nullptr, nullptr))
      ThrowInvalidArguments(st, "callback");
  } catch (const BindingError& e) {
    st.ThrowError(e.what());
  } catch (const std::exception& e) {
    st.ThrowHostException(e.what(), "at host callback");
  } catch (...) {
    st.ThrowHostException("unknown exception", "at host callback");
  }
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

// Whether two callbacks are the same: the same script function (in one
// environment), the same shared host callback, or the same function pointer.
template <class Sig>
bool SameCallback(const std::function<Sig>& a, const std::function<Sig>& b) {
  if (!a || !b) return !a && !b;
  if (const auto* x = a.template target<detail::ScriptCallable<Sig>>()) {
    const auto* y = b.template target<detail::ScriptCallable<Sig>>();
    return y && x->ref() == y->ref();
  }
  if (const auto* x = a.template target<detail::HostCallable<Sig>>()) {
    const auto* y = b.template target<detail::HostCallable<Sig>>();
    return y && x->fn == y->fn;
  }
  if (const auto* x = a.template target<Sig*>()) {
    const auto* y = b.template target<Sig*>();
    return y && *x == *y;
  }
  return false;
}

}  // namespace script
