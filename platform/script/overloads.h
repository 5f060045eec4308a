#pragma once
// Calling bound C++ callables from script: an overload set tries its forms
// in order, takes the first whose argument count and argument types match,
// and otherwise throws "invalid arguments to <name>". Every bound call runs
// inside Guarded: a C++ exception from the host member reaches the script as
// the error EnvState::HostError makes of it ("c# exception:" + what() +
// ",stack:" + where the member is, decorated by the error translators).

#include <v8.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/script/arguments.h"
#include "platform/script/class_info.h"

namespace script::detail {

enum class CallKind { Method, Static, Constructor };

template <class R>
void SetReturn(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, R&& result) {
  using D = std::remove_cvref_t<R>;
  static_assert(!std::is_pointer_v<D>, "return host objects as std::shared_ptr, not raw pointers");
  static_assert(!(std::is_lvalue_reference_v<R> && kIsHostClass<D>),
                "return host objects as std::shared_ptr, not references (a copy would detach them)");
  auto rv = info.GetReturnValue();
  if constexpr (std::is_same_v<D, bool>) {
    rv.Set(result);
  } else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4 && std::is_signed_v<D>) {
    rv.Set(static_cast<std::int32_t>(result));
  } else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) {
    rv.Set(static_cast<std::uint32_t>(result));
  } else if constexpr (std::is_floating_point_v<D>) {
    rv.Set(static_cast<double>(result));
  } else {
    rv.Set(Converter<D>::To(st, std::forward<R>(result)));
  }
}

// Hands a host object a script passes as `this` to a callable's first parameter.
template <class T, class Self>
decltype(auto) SelfArg(T* self, const std::shared_ptr<void>& owner) {
  using S = std::remove_cvref_t<Self>;
  if constexpr (std::is_pointer_v<S>) {
    return static_cast<S>(self);
  } else if constexpr (requires { typename S::element_type; }) {
    return S(std::shared_ptr<T>(owner, self));
  } else {
    return static_cast<Self>(*self);
  }
}

// One form of an overload set. T is the bound class (void for free functions
// without a receiver); with kSelf the callable's first parameter is the receiver.
template <class T, class F, CallKind kKind>
struct Overload {
  static constexpr bool kSelf = kKind == CallKind::Method;
  using Traits = FunctionTraits<F>;
  using All = typename Traits::Params;
  using Params = std::conditional_t<kSelf, typename ListTail<All>::type, All>;
  using Return = typename Traits::Return;
  using ArityT = Arity<Params, DefaultCount<F>::value>;
  static constexpr std::size_t kDefaults = DefaultCount<F>::value;

  static bool TryCall(const F& f, EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, T* self,
                      const std::shared_ptr<void>* owner) {
    return TryCallImpl(f, st, info, self, owner, std::make_index_sequence<Params::size>{});
  }

 private:
  template <std::size_t I>
  using P = typename ListAt<I, Params>::type;

  // The script argument a parameter takes (injected parameters take none).
  template <std::size_t I>
  static constexpr int kArgIndex = ArityT::ScriptIndex(I);

  template <std::size_t I>
  static bool ArgMatches(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info) {
    if constexpr (KindOf<P<I>>() == ArgKind::Env) {
      return true;
    } else {
      if (kArgIndex<I> >= info.Length()) return true;  // a declared default or an empty Rest
      return Arg<P<I>>::Is(st, info, kArgIndex<I>);
    }
  }

  template <std::size_t I>
  static Arg<P<I>> MakeArg(const F& f, EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info) {
    constexpr int kFirstDefault = ArityT::kCount - static_cast<int>(kDefaults);
    if constexpr (kDefaults > 0 && KindOf<P<I>>() != ArgKind::Env && kArgIndex<I> >= kFirstDefault) {
      if (kArgIndex<I> >= info.Length()) return Arg<P<I>>(std::get<kArgIndex<I> - kFirstDefault>(f.defaults));
    }
    return Arg<P<I>>(st, info, kArgIndex<I>);
  }

  template <std::size_t... I>
  static bool TryCallImpl(const F& f, EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, T* self,
                          const std::shared_ptr<void>* owner, std::index_sequence<I...>) {
    const int argc = info.Length();
    if (argc < ArityT::kMin || argc > ArityT::kMax) return false;
    if (!(true && ... && ArgMatches<I>(st, info))) return false;
    std::tuple<Arg<P<I>>...> args{MakeArg<I>(f, st, info)...};
    const auto& target = Target(f);
    auto call = [&]() -> decltype(auto) {
      if constexpr (kSelf) {
        using Self = typename ListHead<All>::type;
        if constexpr (std::is_member_function_pointer_v<std::remove_cvref_t<decltype(target)>>)
          return std::invoke(target, self, std::get<I>(args).Get()...);
        else
          return std::invoke(target, SelfArg<T, Self>(self, *owner), std::get<I>(args).Get()...);
      } else {
        return std::invoke(target, std::get<I>(args).Get()...);
      }
    };
    if constexpr (kKind == CallKind::Constructor) {
      auto made = call();
      using M = std::remove_cvref_t<decltype(made)>;
      if constexpr (requires { typename M::element_type; }) st.AdoptConstructed(info, MakeHostRef(made));
      else st.AdoptConstructed(info, MakeHostRef(std::make_shared<M>(std::move(made))));
    } else if constexpr (std::is_void_v<Return>) {
      call();
    } else {
      SetReturn<Return>(st, info, call());
    }
    (std::get<I>(args).WriteBack(st), ...);
    return true;
  }
};

// Collects the callback shapes (std::function signatures) a type uses.
template <class T>
struct ShapesOf {
  static void Add(std::vector<CallbackShape>&) {}
};
template <class T>
struct ShapesOf<std::optional<T>> : ShapesOf<T> {};
template <class T>
struct ShapesOf<std::vector<T>> : ShapesOf<T> {};
template <class T>
struct ShapesOf<Rest<T>> : ShapesOf<T> {};
template <class R, class... A>
struct ShapesOf<std::function<R(A...)>> {
  static void Add(std::vector<CallbackShape>& out) {
    out.push_back(CallbackShape{typeid(R(A...)), Demangle(typeid(R(A...)).name())});
    ShapesOf<std::remove_cvref_t<R>>::Add(out);
    (ShapesOf<std::remove_cvref_t<A>>::Add(out), ...);
  }
};

template <class F>
void AddShapes(std::vector<CallbackShape>& out) {
  using Traits = FunctionTraits<F>;
  ShapesOf<std::remove_cvref_t<typename Traits::Return>>::Add(out);
  [&]<class... P>(TypeList<P...>) { (ShapesOf<std::remove_cvref_t<P>>::Add(out), ...); }(typename Traits::Params{});
}

void ThrowInvalidArguments(EnvState& st, const std::string& name);

// The one guard around every bound call: whatever `body` throws becomes the
// script's pending exception.
template <class Body>
void Guarded(EnvState& st, std::string_view where, Body&& body) {
  try {
    body();
  } catch (...) {
    st.ThrowCurrent(where);
  }
}

template <class T, CallKind kKind, class... F>
class OverloadSet final : public CallableBinding {
 public:
  OverloadSet(std::string name, std::string where, F... forms)
      : CallableBinding(std::move(name), std::move(where)), forms_(std::move(forms)...) {}

  void Call(const v8::FunctionCallbackInfo<v8::Value>& info) const override {
    EnvState& st = EnvState::From(info.GetIsolate());
    T* self = nullptr;
    const std::shared_ptr<void>* owner = nullptr;
    if constexpr (kKind == CallKind::Method) {
      ObjectHolder* holder = EnvState::HolderOfReceiver(info.Holder());
      if (holder) self = static_cast<T*>(CastTo(holder->ptr, holder->cls, &ClassOf<T>()));
      if (!self) {
        ThrowInvalidArguments(st, name());
        return;
      }
      owner = &holder->object;
    }
    Guarded(st, where(), [&] {
      const bool done = std::apply(
          [&](const F&... f) { return (false || ... || Overload<T, F, kKind>::TryCall(f, st, info, self, owner)); },
          forms_);
      if (!done) ThrowInvalidArguments(st, name());
    });
  }

 private:
  std::tuple<F...> forms_;
};

template <class T, CallKind kKind, class... F>
std::unique_ptr<CallableBinding> MakeOverloads(std::string name, std::string where, F... forms) {
  return std::make_unique<OverloadSet<T, kKind, F...>>(std::move(name), std::move(where), std::move(forms)...);
}

}  // namespace script::detail
