#pragma once
// Describes how scripts see one host class. See bind.h for the guide.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/script/class_registry.h"
#include "platform/script/event_list.h"
#include "platform/script/overloads.h"
#include "platform/script/script_callable.h"

namespace script {

// A constructor form: std::make_shared<T>(Args...).
template <class T, class... Args>
auto New() {
  return [](Args... args) { return std::make_shared<T>(std::forward<Args>(args)...); };
}

namespace detail {

template <class T, class B>
void* Upcast(void* p) {
  return static_cast<void*>(static_cast<B*>(static_cast<T*>(p)));
}

template <class T, class G, class S>
class IndexerImpl final : public IndexerBinding {
 public:
  IndexerImpl(std::string where, G get, S set) : where_(std::move(where)), get_(std::move(get)), set_(std::move(set)) {}

  void Get(std::uint32_t index, const v8::PropertyCallbackInfo<v8::Value>& info) const override {
    EnvState& st = EnvState::From(info.GetIsolate());
    T* self = Self(st, info);
    if (!self) return;
    Guarded(st, where_, [&] {
      using R = std::remove_cvref_t<decltype(get_(*self, index))>;
      info.GetReturnValue().Set(Converter<R>::To(st, get_(*self, index)));
    });
  }
  void Set(std::uint32_t index, v8::Local<v8::Value> value,
           const v8::PropertyCallbackInfo<v8::Value>& info) const override {
    EnvState& st = EnvState::From(info.GetIsolate());
    T* self = Self(st, info);
    if (!self) return;
    using V = std::remove_cvref_t<typename ListAt<2, typename FunctionTraits<S>::Params>::type>;
    if (!Converter<V>::Is(st, value)) {
      ThrowInvalidArguments(st, "set_Item");
      return;
    }
    Guarded(st, where_, [&] {
      set_(*self, index, Converter<V>::From(st, value));
      info.GetReturnValue().Set(value);
    });
  }

 private:
  static T* Self(EnvState& st, const v8::PropertyCallbackInfo<v8::Value>& info) {
    return st.Unwrap<T>(info.Holder());
  }

  std::string where_;
  G get_;
  S set_;
};

// A member that first asks its class's guard whether it may run here.
class GuardedBinding final : public CallableBinding {
 public:
  GuardedBinding(std::unique_ptr<CallableBinding> inner, std::shared_ptr<const CallGuard> guard, std::string refused)
      : CallableBinding(inner->name(), inner->where()),
        inner_(std::move(inner)),
        guard_(std::move(guard)),
        refused_(std::move(refused)) {}

  void Call(const v8::FunctionCallbackInfo<v8::Value>& info) const override {
    if (!guard_->allowed()) {
      EnvState::From(info.GetIsolate()).ThrowError(refused_);
      return;
    }
    inner_->Call(info);
  }

 private:
  std::unique_ptr<CallableBinding> inner_;
  std::shared_ptr<const CallGuard> guard_;
  std::string refused_;
};

}  // namespace detail

template <class T>
class Class {
 public:
  // Claims the script name `path` ("WebSocket", "JsManager.PackageLoader",
  // "Engine.GameObject"); a class or name bound twice throws std::logic_error.
  explicit Class(std::string path) : info_(detail::ClassOf<T>()) {
    detail::ClassRegistry::Instance().Register(info_, std::move(path));
  }

  // One or more constructor forms (callables returning std::shared_ptr<T> or
  // a T), chosen like method overloads. Without any, scripts cannot construct
  // the class: "invalid arguments to <Class> constructor".
  template <class F, class... Fs>
  Class& Constructor(F form, Fs... more) {
    AddShapes<F, Fs...>();
    info_.constructor = Guard("constructor", detail::MakeOverloads<T, detail::CallKind::Constructor>(
                                                 info_.ConstructorName(), "at " + info_.ConstructorName(),
                                                 std::move(form), std::move(more)...));
    return *this;
  }
  // A single form: std::make_shared<T>(Args...).
  template <class... Args>
  Class& Constructor() {
    return Constructor(New<T, Args...>());
  }

  // A base class: instances pass where a B is expected. The first bound base
  // is the prototype parent (its methods and statics are inherited).
  template <class B>
  Class& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.bases.push_back(detail::BaseEdge{&detail::ClassOf<B>(), &detail::Upcast<T, B>});
    return *this;
  }

  // A method with one or more forms. A form is a member function pointer or
  // a callable whose first parameter is the object (T&, const T&, T* or
  // std::shared_ptr<T>).
  template <class F, class... Fs>
  Class& Method(const std::string& name, F form, Fs... more) {
    AddShapes<F, Fs...>();
    info_.methods.push_back({name, Guard(name, detail::MakeOverloads<T, detail::CallKind::Method>(
                                                   name, Where(name), std::move(form), std::move(more)...))});
    return *this;
  }
  // A static method: forms are function pointers or callables without the object.
  template <class F, class... Fs>
  Class& StaticMethod(const std::string& name, F form, Fs... more) {
    AddShapes<F, Fs...>();
    info_.staticMethods.push_back({name, Guard(name, detail::MakeOverloads<T, detail::CallKind::Static>(
                                                         name, Where(name), std::move(form), std::move(more)...))});
    return *this;
  }

  // A property: getter `R (T::*)() const` or `(const T&) -> R`; setter
  // `void (T::*)(V)` or `(T&, V)`. Without a setter it is read-only.
  template <class G>
  Class& Property(const std::string& name, G getter) {
    AddShapes<G>();
    info_.properties.push_back(
        {name, Guard(name, detail::MakeOverloads<T, detail::CallKind::Method>(name, Where(name), std::move(getter))),
         nullptr});
    return *this;
  }
  template <class G, class S>
  Class& Property(const std::string& name, G getter, S setter) {
    AddShapes<G, S>();
    info_.properties.push_back(
        {name, Guard(name, detail::MakeOverloads<T, detail::CallKind::Method>(name, Where(name), std::move(getter))),
         Guard(name, detail::MakeOverloads<T, detail::CallKind::Method>(name, Where(name), std::move(setter)))});
    return *this;
  }
  template <class G>
  Class& StaticProperty(const std::string& name, G getter) {
    AddShapes<G>();
    info_.staticProperties.push_back(
        {name, Guard(name, detail::MakeOverloads<T, detail::CallKind::Static>(name, Where(name), std::move(getter))),
         nullptr});
    return *this;
  }
  template <class G, class S>
  Class& StaticProperty(const std::string& name, G getter, S setter) {
    AddShapes<G, S>();
    info_.staticProperties.push_back(
        {name, Guard(name, detail::MakeOverloads<T, detail::CallKind::Static>(name, Where(name), std::move(getter))),
         Guard(name, detail::MakeOverloads<T, detail::CallKind::Static>(name, Where(name), std::move(setter)))});
    return *this;
  }

  // A data member, read and written as a property (values are copied).
  template <class M, class C>
  Class& Field(const std::string& name, M C::*field) {
    return Property(
        name, [field](const T& self) -> M { return self.*field; },
        [field](T& self, M value) { self.*field = std::move(value); });
  }
  template <class M, class C>
  Class& ReadOnlyField(const std::string& name, M C::*field) {
    return Property(name, [field](const T& self) -> M { return self.*field; });
  }
  template <class V>
  Class& StaticField(const std::string& name, V* variable) {
    return StaticProperty(
        name, [variable]() -> V { return *variable; }, [variable](V value) { *variable = std::move(value); });
  }
  template <class V>
  Class& ReadOnlyStaticField(const std::string& name, const V* variable) {
    return StaticProperty(name, [variable]() -> V { return *variable; });
  }
  // A read-only number, boolean or text on the class.
  template <class V>
  Class& Constant(const std::string& name, V value) {
    static_assert(std::is_arithmetic_v<V> || std::is_enum_v<V> || std::is_convertible_v<V, std::string>);
    using Stored = std::conditional_t<std::is_convertible_v<V, std::string> && !std::is_arithmetic_v<V>, std::string, V>;
    info_.constants.push_back(
        {name, [stored = Stored(value)](EnvState& st) { return Converter<Stored>::To(st, stored); }});
    return *this;
  }

  // An event: scripts call add_<name>(fn) and remove_<name>(fn).
  template <class Sig, class C>
  Class& Event(const std::string& name, EventList<Sig> C::*list) {
    return Event(
        name, [list](T& self, std::function<Sig> fn) { (self.*list).Add(std::move(fn)); },
        [list](T& self, std::function<Sig> fn) { (self.*list).Remove(fn); });
  }
  template <class Add, class Remove>
  Class& Event(const std::string& name, Add add, Remove remove) {
    Method("add_" + name, std::move(add));
    return Method("remove_" + name, std::move(remove));
  }
  template <class Sig>
  Class& StaticEvent(const std::string& name, EventList<Sig>* list) {
    StaticMethod("add_" + name, [list](std::function<Sig> fn) { list->Add(std::move(fn)); });
    return StaticMethod("remove_" + name, [list](std::function<Sig> fn) { list->Remove(fn); });
  }

  // Every member of the class, bound before this call or after, runs only
  // where `allowed()` is true; elsewhere a call throws
  // Error("<Class>.<member>" + refusal) (the class's last name segment,
  // "GameObject.Find") and runs nothing. The members named in `anywhere` run
  // on every thread. Engine classes use it to keep scene state on the
  // engine's main thread.
  Class& OnlyWhere(bool (*allowed)() noexcept, std::string refusal, std::vector<std::string> anywhere = {}) {
    if (info_.guard) throw std::logic_error(info_.path + ": OnlyWhere given twice");
    info_.guard = std::make_shared<const detail::CallGuard>(detail::CallGuard{allowed, std::move(refusal), std::move(anywhere)});
    if (info_.constructor) info_.constructor = Guard("constructor", std::move(info_.constructor));
    for (auto* list : {&info_.methods, &info_.staticMethods}) {
      for (auto& m : *list) m.call = Guard(m.name, std::move(m.call));
    }
    for (auto* list : {&info_.properties, &info_.staticProperties}) {
      for (auto& p : *list) {
        p.getter = Guard(p.name, std::move(p.getter));
        if (p.setter) p.setter = Guard(p.name, std::move(p.setter));
      }
    }
    return *this;
  }

  // Element access `object[i]`: get `(T&, std::uint32_t) -> R`, set
  // `(T&, std::uint32_t, V)`.
  template <class G, class S>
  Class& Indexer(G get, S set) {
    info_.indexer = std::make_unique<detail::IndexerImpl<T, G, S>>(Where("Item"), std::move(get), std::move(set));
    return *this;
  }

 private:
  std::string Where(const std::string& member) const { return "at " + info_.path + "." + member; }
  // `binding` behind the class's guard, when it has one and `member` is not exempt.
  std::unique_ptr<detail::CallableBinding> Guard(const std::string& member,
                                                 std::unique_ptr<detail::CallableBinding> binding) const {
    const auto& guard = info_.guard;
    if (!guard || std::find(guard->anywhere.begin(), guard->anywhere.end(), member) != guard->anywhere.end()) {
      return binding;
    }
    const std::string cls = detail::PathSegments(info_.path).back();
    std::string refused = (member == "constructor" ? cls + " constructor" : cls + "." + member) + guard->refusal;
    return std::make_unique<detail::GuardedBinding>(std::move(binding), guard, std::move(refused));
  }
  template <class... F>
  void AddShapes() {
    (detail::AddShapes<F>(info_.shapes), ...);
  }

  detail::ClassInfo& info_;
};

// An enumeration, seen by scripts as a frozen object of numbers.
template <class E>
void Enum(std::string path, std::initializer_list<std::pair<const char*, E>> values) {
  static_assert(std::is_enum_v<E>);
  detail::EnumInfo info{std::move(path), {}};
  for (const auto& [name, value] : values) info.values.emplace_back(name, static_cast<double>(value));
  detail::ClassRegistry::Instance().AddEnum(std::move(info));
}

// Whether scripts see an enumeration under `path` ("Foo.Type").
[[nodiscard]] inline bool IsEnum(const std::string& path) { return detail::ClassRegistry::Instance().HasEnum(path); }

// A callback shape that no bound member names but scripts need, included in
// the bindings' registration of all shapes.
template <class Sig>
void RegisterCallbackShape() {
  detail::ClassRegistry::Instance().AddShape(
      detail::CallbackShape{typeid(Sig), detail::Demangle(typeid(Sig).name())});
}

// Queues a registration to run before the next environment is created.
inline void Register(std::function<void()> registration) {
  detail::ClassRegistry::Instance().Queue(std::move(registration));
}

// A static object per *_bind.cc file: `const script::Registration kBind([] { ... });`
struct Registration {
  explicit Registration(std::function<void()> registration) { Register(std::move(registration)); }
};

}  // namespace script
