/*
 * Binds the test classes to script names and defines their statics. One registration object holds
 * a function with all the bindings, so linking this file in is enough and no test has to call it.
 * Most members are bound directly; lambdas stand in where a script should see something the C++
 * class lacks, such as a property over a plain field or a method that returns its own object.
 * Faulty exists only through these lambdas, which throw, and the error translators above it turn
 * the fields of those exceptions into fields of the script's error.
 */
#include "platform/script/bind.h"
#include "tests/script/test_classes.h"

namespace script_test {

std::int32_t Calc::created = 0;
std::atomic<int> Tracked::alive{0};
std::atomic<int> Tracked::dropped{0};
std::atomic<int> Tracked::peak{0};
script::ByteArray Buffers::last;

std::shared_ptr<Tracked> Tracked::Shared() {
  // Made at the first call and held by this static until the program ends, so from then on alive
  // includes it and never falls back to zero.
  static auto shared = std::make_shared<Tracked>("shared");
  return shared;
}

// Fills the bytes with 1, 2, 3 and so on; the cast wraps, so index 255 holds 0. size must not be
// negative, since it is cast to an unsigned length. count is passed on without being compared with
// size: Make(8, 3) has eight bytes and a Count of 3.
script::ArrayBuffer Buffers::Make(std::int32_t size, std::int32_t count) {
  last = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
  for (std::int32_t i = 0; i < size; ++i) (*last)[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
  return script::ArrayBuffer{last, count};
}

// Names the kind the value arrived as, with its content where that is short, so a test can tell a
// number 5 from a BigInt 5 or a string "5".
std::string Store::KindOf(const script::Any& v) {
  switch (v.kind()) {
    case script::Any::Kind::Undefined: return "undefined";
    case script::Any::Kind::Null: return "null";
    case script::Any::Kind::Boolean: return v.AsBool() ? "true" : "false";
    case script::Any::Kind::Number: return "number:" + std::to_string(v.AsInteger());
    case script::Any::Kind::BigInt: return "bigint:" + std::to_string(v.AsInteger());
    case script::Any::Kind::String: return "string:" + v.AsString();
    case script::Any::Kind::Buffer: return "buffer:" + std::to_string(v.AsBuffer().Count);
    // Asks for the object as a Calc; any other host object gives null and is called "object".
    case script::Any::Kind::Object: return v.AsObject<Calc>() ? "calc" : "object";
    case script::Any::Kind::Script: return "script";
  }
  // Reached only by a kind that has no case above.
  return "?";
}

namespace {

const script::Registration kTestClasses([] {
  using script::Class;
  // Sum is overloaded in C++, so each cast picks one version; the third candidate, over Twice,
  // takes a single number and is chosen by the count of arguments. WithDefaults fills in what the
  // script leaves out at the end: Scale(3) uses the factor 2 and gives 6. Echo is bound twice,
  // with and without a default, to compare the two when the argument is missing. Doubled2 has a
  // getter only. MakeDerived returns its Derived as a Calc pointer, so the static type alone does
  // not tell the script's class.
  Class<Calc>("Calc")
      .Constructor(script::New<Calc>(), script::New<Calc, std::int32_t>(), script::New<Calc, std::string>())
      .Method("Sum", static_cast<std::int32_t (Calc::*)(std::int32_t, std::int32_t) const>(&Calc::Sum),
              static_cast<std::string (Calc::*)(const std::string&, const std::string&) const>(&Calc::Sum),
              [](const Calc& c, double x) { return c.Twice(x); })
      .Method("Scale", script::WithDefaults(&Calc::Scale, 2.0))
      .Method("Join", &Calc::Join)
      .Method("Fail", &Calc::Fail)
      .Method("Find", &Calc::Find)
      .Method("Times", &Calc::Times)
      .Method("Unsigned", &Calc::Unsigned)
      .Method("Echo", &Calc::Echo)
      .Method("EchoOrAbsent", script::WithDefaults(&Calc::Echo, std::optional<std::string>()))
      .Method("Length", &Calc::Length)
      .Method("Text", &Calc::Text)
      .Method("Doubled", &Calc::Doubled)
      .Method("Kind", &Calc::Kind)
      .Method("Raise", &Calc::Raise)
      .Method("Self", [](std::shared_ptr<Calc> self) { return self; })
      .Property("Value", [](const Calc& c) { return c.value; }, [](Calc& c, std::int32_t v) { c.value = v; })
      .Property("Doubled2", [](const Calc& c) { return c.value * 2; })
      .Field("label", &Calc::label)
      .Field("mode", &Calc::mode)
      .StaticMethod("Create", &Calc::Create)
      .StaticMethod("MakeDerived", []() -> std::shared_ptr<Calc> { return std::make_shared<Derived>(); })
      .StaticField("created", &Calc::created)
      .Constant("MAX", 99)
      .Event("changed", &Calc::changed);
  // The dot in the name puts the enum under Calc, as with Calc.Part below.
  script::Enum<Mode>("Calc.Mode", {{"Off", Mode::Off}, {"On", Mode::On}, {"Auto", Mode::Auto}});
  Class<Calc::Part>("Calc.Part").Constructor(script::New<Calc::Part>()).Field("name", &Calc::Part::name);
  script::BindArray<std::shared_ptr<Calc::Part>>("Array<Calc.Part>");  // a generic name

  // Kind is not bound again: the inherited binding makes a virtual call and reaches the override.
  Class<Derived>("DerivedCalc").Base<Calc>().Constructor(script::New<Derived>()).Method("Extra", &Derived::Extra);
  // With no Constructor bound, Make is the only way for a script to get one.
  Class<Sealed>("Sealed").ReadOnlyField("n", &Sealed::n).StaticMethod("Make", [] { return std::make_shared<Sealed>(); });

  // Same compares the two pointers, not the names, so it shows whether two script values stand for
  // one host object. Self and Shared hand out an object that may already be known to the script.
  Class<Tracked>("Tracked")
      .Constructor(script::New<Tracked, std::string>())
      .Field("name", &Tracked::name)
      .Method("Self", [](std::shared_ptr<Tracked> self) { return self; })
      .StaticMethod("Shared", &Tracked::Shared)
      .StaticMethod("Same", [](const std::shared_ptr<Tracked>& a, const std::shared_ptr<Tracked>& b) { return a == b; });

  // The callbacks are plain fields: a script assigns a function, and the host calls it later
  // through Apply or Say.
  Class<Notifier>("Notifier")
      .Constructor(script::New<Notifier>())
      .Field("onText", &Notifier::onText)
      .Field("transform", &Notifier::transform)
      .Field("onDone", &Notifier::onDone)
      .Method("Apply", &Notifier::Apply)
      .Method("Say", &Notifier::Say)
      .Method("SayFromAnotherThread", &Notifier::SayFromAnotherThread)
      .Method("Doubler", &Notifier::Doubler);

  // Only statics are bound. The field last is left out, as it is for the host side of the tests.
  Class<Buffers>("Buffers")
      .StaticMethod("Make", &Buffers::Make)
      .StaticMethod("Bytes", &Buffers::Bytes)
      .StaticMethod("Over", &Buffers::Over)
      .StaticMethod("CountOf", &Buffers::CountOf);

  Class<Store>("Store")
      .Constructor(script::New<Store>())
      .Field("value", &Store::value)
      .Field("list", &Store::list)
      .StaticMethod("KindOf", &Store::KindOf)
      .StaticMethod("CountOf", &Store::CountOf);

  script::RegisterErrorTranslator<CodedError>([](const CodedError& e, script::ErrorFields& error) {
    error.Set("Code", script::Any::Number(e.code));
  });
  // Sets only Detail. Code comes from the translator of the base, so an error from FailStatic(5)
  // carries Code 5 and Detail "static detail".
  script::RegisterErrorTranslator<DetailedError>([](const DetailedError& e, script::ErrorFields& error) {
    error.Set("Detail", script::Any::String(e.detail));
  });
  using Runs = std::function<void()>;
  // Each member throws with its own message, so a test can tell which one raised the error. The
  // code is mostly the argument passed in: reading index 4 gives "index" with Code 4. Unset throws
  // a plain logic_error, for which no translator is registered here.
  Class<Faulty>("Faulty")
      .Constructor([](std::int32_t code) {
        // Zero gives a working object, needed to reach the instance members; any other code makes
        // the constructor itself fail.
        if (code != 0) throw CodedError("made", code);
        return std::make_shared<Faulty>();
      })
      .Method("Fail", [](Faulty&, std::int32_t code) { throw CodedError("method", code); })
      .Property(
          "Broken", [](const Faulty&) -> std::int32_t { throw CodedError("getter", 2); },
          [](Faulty&, std::int32_t v) { throw DetailedError("setter", v, "set"); })
      .Indexer([](Faulty&, std::uint32_t i) -> std::int32_t { throw CodedError("index", static_cast<std::int32_t>(i)); },
               [](Faulty&, std::uint32_t, std::int32_t v) { throw CodedError("store", v); })
      .StaticMethod("FailStatic", [](std::int32_t code) { throw DetailedError("static", code, "static detail"); })
      .StaticProperty("Unset", []() -> std::int32_t { throw std::logic_error("plain"); })
      // Calls back into the script; a host error raised there comes back as itself.
      .StaticMethod("Through", [](const Runs& fn) { fn(); })
      .StaticMethod("Caught",
                    [](const Runs& fn) -> std::string {
                      // The CodedError handler has to stand first, since that type is also a
                      // std::exception and its code would be lost in the second one. When fn calls
                      // FailStatic(5), the result is "coded static 5"; when it throws nothing, it
                      // is "none".
                      try {
                        fn();
                      } catch (const CodedError& e) {
                        return std::string("coded ") + e.what() + " " + std::to_string(e.code);
                      } catch (const std::exception& e) {
                        return std::string("other ") + e.what();
                      }
                      return "none";
                    })
      // The environment is handed in and takes no script argument.
      .StaticMethod("IsClass", [](script::EnvState& st, v8::Local<v8::Value> v) { return st.ClassOfConstructor(v) != nullptr; })
      .StaticMethod("Plus", script::WithDefaults([](std::int32_t a, script::EnvState& st, std::int32_t b) {
                      // The state stands between the two numbers in C++, but a script passes only
                      // those: Plus(5, 1) is 6, and Plus(5) uses the default 10 and gives 15.
                      return st.disposed() ? -1 : a + b;
                    }, 10));
});

}  // namespace
}  // namespace script_test
