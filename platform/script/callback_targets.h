#pragma once
// The targets of the std::function values the bridge makes (a script
// function as a host callback, a shared host callback), and how two
// callbacks compare. No V8 here, so class headers that hold callbacks or
// events stay free of it; calling into the script lives in script_callable.h.

#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/script/log_sink.h"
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
  // A void callback stays inert (it warns once); one whose
  // value its holder needs fails, so the holder ends it.
  R Disposed() const {
    if constexpr (std::is_void_v<R>) {
      if (fn_->FirstWarning())
        fn_->link()->Log(LogLevel::Warning, "a callback of a disposed script environment was called; nothing ran");
    } else {
      throw std::runtime_error("a callback of a disposed script environment was called");
    }
  }

  // Runs the script function on its environment's thread (script_callable.h).
  template <class... B>
  static R CallOn(const ValueRef& fn, const B&... args);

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

}  // namespace detail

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
