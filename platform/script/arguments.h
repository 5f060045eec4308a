#pragma once
// How one parameter of a bound C++ callable takes its script argument.
//   value types (converters.h)     converted: `int`, `const std::string&`, `std::optional<T>`, ...
//   T& / const T& of a host class  the wrapped object itself (not null)
//   T* of a host class             the wrapped object or null
//   non-const U& of a value type   an out parameter: the script passes an object (or
//                                  null); after the call its `value` is set
//   Rest<T> (last)                 the remaining arguments, each a T (variadic)
//   EnvState&                      the calling environment; takes no script argument
// Every parameter but Rest takes one script argument: a call with fewer
// arguments than a form takes matches it only where WithDefaults() declares
// defaults for the missing trailing parameters. An explicit null or undefined
// is an argument like any other (std::optional takes it as nullopt).

#include <v8.h>

#include <climits>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/script/converters.h"
#include "platform/script/function_traits.h"

namespace script {

// The remaining arguments of a call, each converted to T.
template <class T>
struct Rest {
  std::vector<T> values;
};

// A callable whose trailing parameters take `defaults` when a script leaves them out.
template <class F, class... D>
struct Defaulted {
  F f;
  std::tuple<D...> defaults;
};

template <class F, class... D>
Defaulted<F, std::decay_t<D>...> WithDefaults(F f, D&&... defaults) {
  return {std::move(f), std::tuple<std::decay_t<D>...>(std::forward<D>(defaults)...)};
}

namespace detail {

template <class F, class... D>
struct FunctionTraits<Defaulted<F, D...>> : FunctionTraits<F> {};

template <class F>
struct DefaultCount : std::integral_constant<std::size_t, 0> {};
template <class F, class... D>
struct DefaultCount<Defaulted<F, D...>> : std::integral_constant<std::size_t, sizeof...(D)> {};

template <class F>
decltype(auto) Target(const F& f) {
  return (f);
}
template <class F, class... D>
const F& Target(const Defaulted<F, D...>& d) {
  return d.f;
}

template <class T>
struct IsRest : std::false_type {};
template <class T>
struct IsRest<Rest<T>> : std::true_type {};

template <class P>
using Bare = std::remove_cvref_t<P>;

enum class ArgKind { Value, HostRef, HostPtr, Out, Rest, Env };

template <class P>
constexpr ArgKind KindOf() {
  using D = Bare<P>;
  if constexpr (std::is_same_v<D, EnvState>) {
    static_assert(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>,
                  "the environment is taken as script::EnvState&");
    return ArgKind::Env;
  } else if constexpr (IsRest<D>::value) {
    return ArgKind::Rest;
  } else if constexpr (std::is_pointer_v<D>) {
    static_assert(kIsHostClass<std::remove_cv_t<std::remove_pointer_t<D>>>,
                  "pointer parameters must point to a host class");
    return ArgKind::HostPtr;
  } else if constexpr (kIsHostClass<D>) {
    return ArgKind::HostRef;
  } else if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>) {
    return ArgKind::Out;
  } else {
    return ArgKind::Value;
  }
}

// A variadic tail may take no argument at all; every other parameter takes
// one unless its form declares a default for it.
template <class P>
constexpr bool Omittable() {
  return KindOf<P>() == ArgKind::Rest;
}

template <class P, ArgKind K = KindOf<P>()>
struct Arg;

template <class P>
struct Arg<P, ArgKind::Value> {
  using D = Bare<P>;
  static bool Is(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i) {
    return Converter<D>::Is(st, info[i]);
  }
  Arg(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i) : value(Converter<D>::From(st, info[i])) {}
  explicit Arg(D v) : value(std::move(v)) {}
  P Get() {
    if constexpr (std::is_lvalue_reference_v<P>) return value;
    else return std::move(value);
  }
  void WriteBack(EnvState&) {}
  D value;
};

template <class P>
struct Arg<P, ArgKind::HostRef> {
  using D = Bare<P>;
  static bool Is(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i) {
    return Converter<D>::Ptr(st, info[i]) != nullptr;
  }
  Arg(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i) : ptr(Converter<D>::Ptr(st, info[i])) {}
  P Get() { return static_cast<P>(*ptr); }
  void WriteBack(EnvState&) {}
  D* ptr;
};

template <class P>
struct Arg<P, ArgKind::HostPtr> {
  using D = std::remove_cv_t<std::remove_pointer_t<Bare<P>>>;
  static bool Is(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i) {
    return info[i]->IsNullOrUndefined() || Converter<D>::Ptr(st, info[i]) != nullptr;
  }
  Arg(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i)
      : ptr(info[i]->IsNullOrUndefined() ? nullptr : Converter<D>::Ptr(st, info[i])) {}
  P Get() { return ptr; }
  void WriteBack(EnvState&) {}
  D* ptr;
};

template <class P>
struct Arg<P, ArgKind::Out> {
  using D = Bare<P>;
  static bool Is(EnvState&, const v8::FunctionCallbackInfo<v8::Value>& info, int i) {
    return info[i]->IsNullOrUndefined() || info[i]->IsObject();
  }
  Arg(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i) : value{} {
    if (!info[i]->IsObject()) return;
    holder = info[i].As<v8::Object>();
    v8::Local<v8::Value> current;
    if (holder->Get(st.context(), st.Str("value")).ToLocal(&current) && !current->IsUndefined() &&
        Converter<D>::Is(st, current)) {
      value = Converter<D>::From(st, current);
    }
  }
  P Get() { return value; }
  void WriteBack(EnvState& st) {
    // A throwing setter leaves its exception to the script.
    if (!holder.IsEmpty()) holder->Set(st.context(), st.Str("value"), Converter<D>::To(st, value)).FromMaybe(false);
  }
  D value;
  v8::Local<v8::Object> holder;
};

template <class P>
struct Arg<P, ArgKind::Rest> {
  using D = Bare<P>;
  using T = std::remove_cvref_t<decltype(std::declval<D>().values[0])>;
  static bool Is(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i) {
    for (int k = i; k < info.Length(); ++k)
      if (!Converter<T>::Is(st, info[k])) return false;
    return true;
  }
  Arg(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>& info, int i) {
    for (int k = i; k < info.Length(); ++k) rest.values.push_back(Converter<T>::From(st, info[k]));
  }
  P Get() {
    if constexpr (std::is_lvalue_reference_v<P>) return rest;
    else return std::move(rest);
  }
  void WriteBack(EnvState&) {}
  D rest;
};

template <class P>
struct Arg<P, ArgKind::Env> {
  Arg(EnvState& st, const v8::FunctionCallbackInfo<v8::Value>&, int) : state(&st) {}
  EnvState& Get() { return *state; }
  void WriteBack(EnvState&) {}
  EnvState* state;
};

// Arity of a parameter list with `defaults` trailing defaults; injected
// parameters (EnvState&) take no script argument and are not counted.
template <class List, std::size_t kDefaults>
struct Arity;
template <class... P, std::size_t kDefaults>
struct Arity<TypeList<P...>, kDefaults> {
  static constexpr bool kInjected[] = {(KindOf<P>() == ArgKind::Env)..., false};
  static constexpr bool kOmit[] = {Omittable<P>()..., false};
  static constexpr bool kHasRest = (... || (KindOf<P>() == ArgKind::Rest));
  // The script argument index of parameter `i`.
  static constexpr int ScriptIndex(std::size_t i) {
    int n = 0;
    for (std::size_t k = 0; k < i; ++k) n += kInjected[k] ? 0 : 1;
    return n;
  }
  static constexpr int kCount = ScriptIndex(sizeof...(P));
  static constexpr int Min() {
    std::size_t n = sizeof...(P);
    std::size_t defaults = kDefaults;
    while (n > 0 && (kInjected[n - 1] || defaults > 0 || kOmit[n - 1])) {
      if (!kInjected[n - 1] && defaults > 0) --defaults;
      --n;
    }
    return ScriptIndex(n);
  }
  static constexpr int kMin = Min();
  static constexpr int kMax = kHasRest ? INT_MAX : kCount;
};

}  // namespace detail
}  // namespace script
