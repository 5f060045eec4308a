/*
 * Works entirely at compile time: a FunctionTraits specialization matches a callable's type and
 * exposes Return and Params, a TypeList that the List templates take apart. A callable object is
 * handled through the member pointer of its operator(), whose leading object parameter ListTail
 * then removes.
 */
#pragma once
// Return and parameter types of anything the binding layer can bind:
// function pointers, member function pointers (the object is the first
// parameter) and callable objects (lambdas, std::function).

#include <functional>
#include <tuple>
#include <type_traits>

namespace script::detail {

template <class... T>
struct TypeList {
  static constexpr std::size_t size = sizeof...(T);
};

// An empty list yields void, so asking for the first parameter of a function without any still
// compiles.
template <class List>
struct ListHead;
template <class H, class... T>
struct ListHead<TypeList<H, T...>> {
  using type = H;
};
template <>
struct ListHead<TypeList<>> {
  using type = void;
};
template <class List>
struct ListTail;
template <>
struct ListTail<TypeList<>> {
  using type = TypeList<>;
};
template <class H, class... T>
struct ListTail<TypeList<H, T...>> {
  using type = TypeList<T...>;
};
template <std::size_t I, class List>
struct ListAt;
template <std::size_t I, class... T>
struct ListAt<I, TypeList<T...>> {
  using type = std::tuple_element_t<I, std::tuple<T...>>;
};

// Left undefined, so a type that matches no specialization fails to compile; that includes objects
// whose operator() is overloaded or a template.
template <class F, class = void>
struct FunctionTraits;

template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Return = R;
  using Params = TypeList<A...>;
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

// For int (C::*)(float), Params is TypeList<C&, float>, size 2; the const form gives const C&
// instead.
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...)> {
  using Return = R;
  using Params = TypeList<C&, A...>;
};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) const> {
  using Return = R;
  using Params = TypeList<const C&, A...>;
};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R (C::*)(A...) const> {};

// Callable objects: the parameters of operator(), without the object.
template <class F>
struct FunctionTraits<F, std::void_t<decltype(&F::operator())>> {
  using Inner = FunctionTraits<decltype(&F::operator())>;
  using Return = typename Inner::Return;
  using Params = typename ListTail<typename Inner::Params>::type;
};

}  // namespace script::detail
