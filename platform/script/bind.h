#pragma once
// Binding host classes for scripts
// ================================
//
// Every class registered here is a global of every script environment
// created afterwards, under its script name; dotted names nest
// ("JsManager.PackageLoader" is a property of the global JsManager,
// "Engine.GameObject" of the namespace object Engine).
//
// 1. Beside the class, write foo_bind.cc with one static registration:
//
//      #include "platform/script/bind.h"
//      #include "src/util/foo.h"
//      namespace {
//      const script::Registration kFoo([] {
//        script::Class<Foo>("Foo")
//            .Constructor(script::New<Foo>(), script::New<Foo, std::string>())  // new Foo() / new Foo("a")
//            .Base<FooBase>()                           // instances pass where a FooBase is taken
//            .Method("Send", &Foo::Send)                // foo.Send(...)
//            .Method("Eval",                            // overloads: first matching form wins
//                    [](Foo& f, const std::string& chunk) { f.Eval(chunk, "chunk"); },
//                    [](Foo& f, const std::string& chunk, const std::string& name) { f.Eval(chunk, name); })
//            .Method("AddLoader", script::WithDefaults(&Foo::AddLoader, 0))  // index defaults to 0
//            .StaticMethod("Create", &Foo::Create)      // Foo.Create(...)
//            .StaticMethod("Find",                      // asks for its environment (takes no argument)
//                          [](script::EnvState& env, v8::Local<v8::Value> type) { return env.ClassOfConstructor(type) != nullptr; })
//            .Property("IsAlive", &Foo::IsAlive)        // read-only; Property(name, get, set) for read-write
//            .Field("mainOnMessage", &Foo::mainOnMessage)
//            .StaticField("DefaultLoader", &Foo::DefaultLoader)
//            .Constant("PROCESS_COUNT", 5)
//            .Event("onMessage", &Foo::onMessage);     // script::EventList member: add_onMessage / remove_onMessage
//        script::Class<Foo::Package>("Foo.Package").Constructor(script::New<Foo::Package>());
//        script::Enum<Foo::Type>("Foo.Type", {{"Unknown", Foo::Type::Unknown}, {"Value", Foo::Type::Value}});
//        script::RegisterErrorTranslator<FooError>(  // decorates the script error of every FooError
//            [](const FooError& e, script::ErrorFields& error) { error.Set("Result", script::Any::Number(e.code)); });
//      });
//      }  // namespace
//
//    Build the bind files with host_bindings() (cmake/Warnings.cmake) so that
//    linking that target is enough to register them:
//      host_bindings(util_bind SOURCES foo_bind.cc DEPS util)
//    (or call script::Register([] { ... }) yourself before creating environments).
//
// 2. Forms (constructors, methods, getters, setters) are member function
//    pointers, function pointers or lambdas. A method form's first parameter
//    is the object (T&, const T&, T* or std::shared_ptr<T>). Static forms and
//    constructors have no object; a constructor returns std::shared_ptr<T>
//    (or a T). A class with no Constructor refuses every `new` with
//    "invalid arguments to <Class> constructor".
//
// 3. Overloads are tried in the order given, by argument count and then by
//    argument types; more arguments than a form takes never match, and fewer
//    match only where the form declares defaults for the rest
//    (script::WithDefaults, the one way to make an argument omittable; a
//    trailing script::Rest<T> may be empty). An explicit null or undefined
//    counts as an argument. When no form matches, the script gets
//    Error("invalid arguments to <member>").
//    Every bound call (constructor, method, property, indexer, static) runs
//    inside one guard: a C++ exception escaping it reaches the script as
//    Error("c# exception:" + what() + ",stack:at <Class>.<member>"), with the
//    fields of every translator registered for its type (error_translators.h);
//    a script::BindingError is a plain Error of its text. A host error that
//    a script lets through a host callback comes back to the host as the same
//    C++ exception and reaches the outer script as the same Error object.
//
// 4. Parameter and return types (converters.h, arguments.h):
//      bool, integers (32-bit: numbers; 64-bit: numbers or BigInt, BigInt out
//      beyond 2^53), float/double, enums (as numbers), std::string (UTF-8),
//      std::optional<T> (null/undefined = nullopt), std::vector<T>
//      (a copied script array), script::ArrayBuffer and
//      std::shared_ptr<script::ArrayBuffer> (an ArrayBuffer sharing the host
//      bytes), std::shared_ptr<T> of a host class (a wrapper; the same
//      object keeps the same wrapper; null = absent), T& / T* of a host class,
//      std::shared_ptr<std::vector<T>> (a host array, BindArray<T>),
//      std::function<Sig> (a script function; see script_callable.h),
//      script::Any (any value), script::List / script::Hashtable (host
//      collections), script::Rest<T> as the last parameter (variadic),
//      script::EnvState& anywhere (the calling environment, injected: it
//      takes no script argument). Bindings use EnvState's public members
//      (Unwrap<T>, IsInstance, ClassOfConstructor, Str, Utf8), never
//      script::detail:: or the current isolate.
//    Out parameters: a non-const reference to a value type (`std::string&
//    debugpath`). The script passes an object (or null, to ignore it);
//    after the call the bridge sets its `value`:
//        const out = {};  const text = loader.ReadFile("a.js", out);  out.value
//    Return host objects as std::shared_ptr, never as references or pointers.
//
// 5. Callbacks: every std::function shape that bound members take or return
//    is collected; script::RegisterBoundCallbackShapes(env) (the routine the
//    host finds by name as "ScriptBindings.CallbackShapes", "AutoUsing")
//    registers them with an environment. A script function passed before its
//    shape is registered fails with "callback shape is not registered: ...".
//    Tests of bindings call it right after creating their environment.
//    Keep callback parameters by value or shared_ptr (they may be posted to
//    another thread).
//
// 6. Events: hold a script::EventList<void(Args...)> and bind it with Event().
//    event_list.h has no V8 in it: class headers include it and stay V8-free;
//    only *_bind.cc files include this header.
//    Adding the same script function twice adds two entries; remove takes out
//    the last equal one.
//
// 7. Host objects stay alive while a script holds their wrapper. When V8
//    collects the wrapper the bridge drops its shared_ptr at the next Tick or
//    Reclaim (the final drop). Polymorphic classes are wrapped as the
//    most-derived bound class.

#include "platform/script/any.h"
#include "platform/script/array_buffer.h"
#include "platform/script/class_builder.h"
#include "platform/script/code_modules.h"
#include "platform/script/collections.h"
#include "platform/script/event_list.h"
#include "platform/script/host_array.h"
#include "platform/script/js_env.h"
#include "platform/script/js_env_eval.h"
