// Class bindings seen from scripts: overloads, error forms, members,
// identity and the final drop.
#include <gtest/gtest.h>

#include "tests/script/test_classes.h"
#include "tests/script/test_support.h"

namespace {

using script_test::Fixture;
using script_test::Tracked;

// The empty subclass only gives these tests their own suite name; the environment and the helpers
// that run chunks and read results come from the shared test support.
class Bindings : public script_test::BoundEnvTest {};

TEST_F(Bindings, OverloadsAreChosenByCountAndTypes) {
  env->Eval("globalThis.c = new Calc(10);");
  // The 10 stored by the constructor shows which overload ran: two integers are added to it (10 +
  // 1 + 2 = 13), two strings are simply joined, and a lone 1.5 gives 3, with the 10 playing no
  // part.
  EXPECT_EQ(Str("String(c.Sum(1, 2))"), "13");
  EXPECT_EQ(Str("c.Sum('a', 'b')"), "ab");
  EXPECT_EQ(Str("String(c.Sum(1.5))"), "3");
  EXPECT_EQ(Str("new Calc('named').label"), "named");
  EXPECT_EQ(Str("String(new Calc().Value)"), "0");
}

TEST_F(Bindings, UnmatchedArgumentsNameTheMember) {
  env->Eval("globalThis.c = new Calc();");
  // Methods and properties are named by their last part alone (Create, not Calc.Create), while
  // constructors carry the full dotted class name. A property assignment of the wrong type throws
  // just like a call.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"c.Sum('a', 1)", "invalid arguments to Sum"},
      {"c.Sum()", "invalid arguments to Sum"},
      {"c.Sum(1, 2, 3)", "invalid arguments to Sum"},
      {"c.Length(5)", "invalid arguments to Length"},
      {"c.Value = 'text'", "invalid arguments to Value"},
      {"new Calc(true)", "invalid arguments to Calc constructor"},
      {"new Calc.Part(1)", "invalid arguments to Calc.Part constructor"},
      {"new Sealed()", "invalid arguments to Sealed constructor"},
      {"Calc.Create('x')", "invalid arguments to Create"},
      {"c.add_changed(5)", "invalid arguments to add_changed"},
  };
  for (const auto& [chunk, message] : cases) EXPECT_EQ(ErrorOf(chunk), message) << chunk;
}

TEST_F(Bindings, HostExceptionsReachScriptsInTheHostErrorForm) {
  // The text is compared whole, so the prefix, the message and the stack must keep exactly this
  // layout; a script that parses it depends on that.
  EXPECT_EQ(ErrorOf("new Calc().Fail()"), "c# exception:boom,stack:at Calc.Fail");
  EXPECT_TRUE(env->Eval<bool>("(() => { try { new Calc().Fail(); } catch (e) { return e instanceof Error; } })()"));
}

TEST_F(Bindings, DefaultsVariadicsOptionalsAndOutParameters) {
  env->Eval("globalThis.c = new Calc();");
  // The left-out factor defaults to 2, so 3 gives 6, while an explicit 10 gives 30.
  EXPECT_EQ(Str("String(c.Scale(3))"), "6");
  EXPECT_EQ(Str("String(c.Scale(3, 10))"), "30");
  EXPECT_EQ(Str("c.Join()"), "");
  EXPECT_EQ(Str("c.Join('a', 'b', 'c')"), "a-b-c");
  // The variadic tail may be empty, but each argument in it must have the element type; one number
  // among the strings rejects the whole call.
  EXPECT_EQ(ErrorOf("c.Join('a', 2)"), "invalid arguments to Join");
  // An optional takes an explicit null or undefined; only a declared default lets it be left out.
  EXPECT_EQ(ErrorOf("c.Echo()"), "invalid arguments to Echo");
  EXPECT_EQ(Str("c.Echo(null)"), "absent");
  EXPECT_EQ(Str("c.Echo(undefined)"), "absent");
  EXPECT_EQ(Str("c.Echo('x')"), "x");
  EXPECT_EQ(Str("c.EchoOrAbsent()"), "absent");
  EXPECT_EQ(Str("c.EchoOrAbsent('x')"), "x");
  EXPECT_EQ(ErrorOf("c.EchoOrAbsent('x', 'y')"), "invalid arguments to EchoOrAbsent");
  // An out parameter is passed as an object whose `value` property is read before the call and
  // written after it: 'seed' goes in and 'found:seed' comes back.
  EXPECT_EQ(Str("(() => { const out = {value: 'seed'}; return c.Find('k', out) + ' ' + out.value; })()"),
            "true found:seed");
  // A lookup that fails still writes the out value, here as empty text, hence the trailing space;
  // an untouched object would have printed "undefined".
  EXPECT_EQ(Str("(() => { const out = {}; return c.Find('other', out) + ' ' + out.value; })()"), "false ");
  EXPECT_EQ(Str("String(c.Find('k', null))"), "true");  // the out value ignored
  EXPECT_EQ(ErrorOf("c.Find('k')"), "invalid arguments to Find");
}

TEST_F(Bindings, PropertiesFieldsStaticsConstantsEnumsAndNestedClasses) {
  env->Eval(
      "globalThis.c = new Calc(); c.Value = 5; c.label = 'L'; c.mode = Calc.Mode.Auto;"
      "Calc.created = Calc.created + 3;");
  // Doubled2 is computed from Value (5 gives 10), and an enum member reads as its plain number, 7
  // for Auto.
  EXPECT_EQ(Str("`${c.Value} ${c.Doubled2} ${c.label} ${c.mode}`"), "5 10 L 7");
  // The assignment is dropped without an error, as sloppy-mode code does with a read-only
  // property; in strict mode it would throw.
  EXPECT_EQ(Str("(() => { c.Doubled2 = 1; return String(c.Doubled2); })()"), "10");  // read-only
  // The script wrote to the C++ static itself. The exact 3 holds only if `created` was 0 when the
  // test began.
  EXPECT_EQ(script_test::Calc::created, 3);
  EXPECT_EQ(Str("String(Calc.MAX)"), "99");
  EXPECT_EQ(Str("(() => { Calc.MAX = 1; return String(Calc.MAX); })()"), "99");
  EXPECT_EQ(Str("`${Calc.Mode.Off} ${Calc.Mode.On} ${Object.isFrozen(Calc.Mode)}`"), "0 1 true");
  EXPECT_EQ(Str("new Calc.Part().name"), "part");
  // Create stores its argument as the value, so the sum is 4 + 1 + 1 = 6.
  EXPECT_EQ(Str("String(Calc.Create(4).Sum(1, 1))"), "6");
  // An array of a host type, under a generic name whose argument has a dot.
  EXPECT_EQ(Str("(() => { const a = new globalThis['Array<Calc.Part>'](2); a[1] = new Calc.Part();"
                " return `${a.Length} ${a[0]} ${a[1].name}`; })()"),
            "2 null part");
}

TEST_F(Bindings, DerivedClassesInheritMethodsAndStatics) {
  env->Eval("globalThis.d = new DerivedCalc();");
  EXPECT_EQ(Str("`${d.Kind()} ${d.Extra()} ${d.Sum(1, 2)} ${d instanceof Calc}`"), "derived extra 3 true");
  EXPECT_EQ(Str("String(DerivedCalc.MAX)"), "99");
  // A static inherited from the base still makes a working object when it is called through the
  // derived constructor.
  EXPECT_EQ(Str("String(DerivedCalc.Create(1).Value)"), "1");
  // A base handle to a derived object is wrapped as the most-derived bound class.
  EXPECT_EQ(Str("(() => { const x = Calc.MakeDerived(); return x.Extra() + ' ' + (x instanceof DerivedCalc); })()"),
            "extra true");
  // Methods run only on objects of their class (V8 checks the receiver).
  EXPECT_EQ(ErrorOf("DerivedCalc.prototype.Extra.call(new Calc())"), "Illegal invocation");
  // A plain object is refused before any argument is looked at, so the error is not the one for
  // unmatched arguments.
  EXPECT_EQ(ErrorOf("Calc.prototype.Sum.call({}, 1, 2)"), "Illegal invocation");
}

TEST_F(Bindings, AnObjectWrappedBeforeItsClassIsReadHasThatClassAsItsConstructor) {
  // Constructors are made on first use: here by the wrap, before the global.
  env->Eval("globalThis.x = Calc.MakeDerived(); globalThis.made = x.constructor;");
  // The wrap has to come before the first mention of DerivedCalc, or the global lookup would make
  // the constructor and this path would go untested. The base link must be in place as well.
  EXPECT_EQ(Str("`${Object.getPrototypeOf(made) === Calc} ${made === DerivedCalc}`"), "true true");
  // Scripts cannot construct Sealed, yet its constructor exists as a function and is the one its
  // instances report.
  EXPECT_EQ(Str("`${typeof Sealed} ${Sealed.Make().constructor === Sealed}`"), "function true");
}

TEST_F(Bindings, IntegersTextsAndArrays) {
  env->Eval("globalThis.c = new Calc();");
  // The product 2^40 is below 2^53, so a number holds it exactly; 2^30 times 2^30 is 2^60, which
  // is past that limit and arrives as a bigint.
  EXPECT_EQ(Str("typeof c.Times(1 << 20, 1 << 20)"), "number");
  EXPECT_EQ(Str("String(c.Times(1 << 30, 1 << 30))"), "1152921504606846976");
  EXPECT_EQ(Str("typeof c.Times(1 << 30, 1 << 30)"), "bigint");
  EXPECT_EQ(Str("String(c.Times(3n, 4))"), "12");
  // This is 2^64 - 1, the largest unsigned 64-bit value; passing through a double or a signed
  // integer would change it.
  EXPECT_EQ(Str("String(c.Unsigned(18446744073709551615n))"), "18446744073709551615");
  EXPECT_EQ(Str("c.Text()"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(Str("String(c.Length('\\ud800x'))"), "4");  // a lone surrogate becomes U+FFFD (3 bytes)
  // The script holds this character as two UTF-16 units, but the host counts its four UTF-8 bytes.
  EXPECT_EQ(Str("String(c.Length('\xF0\x9F\x98\x80'))"), "4");
  EXPECT_EQ(Str("c.Doubled([1, 2, 3]).join(',')"), "2,4,6");
  EXPECT_EQ(ErrorOf("c.Doubled([1, 'x'])"), "invalid arguments to Doubled");
}

TEST_F(Bindings, HostileArgumentsGetErrorsNotCrashes) {
  env->Eval("globalThis.c = new Calc();");
  // An exception thrown by the script's own getter passes through unchanged and is not reported as
  // an argument mismatch.
  EXPECT_EQ(ErrorOf("c.Find('k', {get value() { throw new Error('getter'); }})"), "getter");
  EXPECT_EQ(ErrorOf("c.Find('k', Object.freeze({}))"), "");
  // Here the getter throws while the element is being matched, so the script's 'elem' error gives
  // way to the mismatch message.
  EXPECT_EQ(ErrorOf("(() => { const a = [1]; Object.defineProperty(a, 0, {get() { throw new Error('elem'); }});"
                    " c.Doubled(a); })()"),
            "invalid arguments to Doubled");
  // The getter answers 1 on its first read and 'x' on its second. The array thus passes the type
  // check and then fails in conversion, which has to check each element again.
  EXPECT_EQ(ErrorOf("(() => { let n = 0; const a = [1]; Object.defineProperty(a, 0, {get() { return n++ ? 'x' : 1; }});"
                    " c.Doubled(a); })()"),
            "an array element changed while it was converted");
  EXPECT_EQ(ErrorOf("c.Sum.call(c, ...new Array(100).fill(1))"), "invalid arguments to Sum");
  // A static needs no receiver, so calling it with null as `this` works and no error text is
  // expected.
  EXPECT_EQ(ErrorOf("Calc.Create.call(null, 1).Sum(1, 1)"), "");
}

TEST_F(Bindings, TheSameHostObjectKeepsTheSameWrapper) {
  EXPECT_TRUE(env->Eval<bool>("Tracked.Shared() === Tracked.Shared()"));
  EXPECT_TRUE(env->Eval<bool>("(() => { const c = new Calc(); return c.Self() === c; })()"));
  EXPECT_TRUE(env->Eval<bool>("(() => { const t = new Tracked('a'); return Tracked.Same(t, t); })()"));
  // Both null and undefined reach the host as no object, so they compare as the same.
  EXPECT_TRUE(env->Eval<bool>("Tracked.Same(null, undefined)"));
}

TEST_F(Bindings, WrappersKeepTheirIdentityWhileOthersAroundThemAreCollected) {
  // Thousands of wrappers, most collected between the kept ones: each kept
  // object must still be found as its own wrapper, and new ones filed after.
  const int before = Tracked::dropped;
  // Every third of the 6000 objects is kept, which leaves 2000 reachable and 4000 to be dropped.
  env->Eval(
      "globalThis.kept = []; for (let i = 0; i < 6000; i++) { const t = new Tracked('t' + i); if (i % 3 === 0) "
      "kept.push(t); }");
  env->Reclaim();
  EXPECT_EQ(Tracked::dropped - before, 4000);
  env->Eval("for (let i = 0; i < 3000; i++) kept.push(new Tracked('n' + i));");
  // The first 2000 entries are the survivors, so index 1 is 't3' and index 1999 is 't5997'; the
  // later ones start again at 'n0' for index 2000.
  EXPECT_TRUE(env->Eval<bool>("kept.every((t, i) => t.Self() === t && t.name === (i < 2000 ? 't' + 3 * i : 'n' + (i - 2000)))"));
  EXPECT_EQ(env->Eval<int>("new Set(kept.map(t => t.Self())).size"), 5000);
  env->Eval("kept = null;");
  env->Reclaim();
  // The 4000 dropped earlier plus the 5000 just released make 9000, so each object is dropped
  // exactly once.
  EXPECT_EQ(Tracked::dropped - before, 9000);
}

TEST_F(Bindings, ReclaimRunsTheFinalDropOfCollectedWrappers) {
  // The counter is shared by all tests in the process, so only differences from this starting
  // point mean anything.
  const int before = Tracked::dropped;
  env->Eval("globalThis.kept = new Tracked('kept'); (() => { for (let i = 0; i < 10; i++) new Tracked('temp'); })();");
  env->Reclaim();
  EXPECT_EQ(Tracked::dropped - before, 10);
  env->Eval("kept = null;");
  env->Reclaim();
  EXPECT_EQ(Tracked::dropped - before, 11);
  env->Eval("globalThis.again = new Tracked('again');");
  env->Dispose();  // disposal drops what scripts still held
  EXPECT_EQ(Tracked::dropped - before, 12);
}

TEST_F(Bindings, EventsAddTwiceAndRemoveTheLastEqualOne) {
  env->Eval(
      "globalThis.c = new Calc(); globalThis.seen = [];"
      "globalThis.a = v => seen.push('a' + v); globalThis.b = v => seen.push('b' + v);"
      "c.add_changed(a); c.add_changed(b); c.add_changed(a);");
  // Adding the same function twice makes it run twice, in the order of adding.
  env->Eval("c.Raise(1);");
  EXPECT_EQ(Str("seen.join(',')"), "a1,b1,a1");
  // Removing from a, b, a leaves a, b; had the first equal one gone, the result would be "b2,a2".
  env->Eval("seen.length = 0; c.remove_changed(a); c.Raise(2);");
  EXPECT_EQ(Str("seen.join(',')"), "a2,b2");
  // The first removal takes the remaining a. The second finds none and the new function was never
  // added, so both do nothing and b stays.
  env->Eval("seen.length = 0; c.remove_changed(a); c.remove_changed(a); c.remove_changed(() => 0); c.Raise(3);");
  EXPECT_EQ(Str("seen.join(',')"), "b3");
}

TEST_F(Bindings, EveryEnvironmentGetsEveryRegisteredClass) {
  // The fixture's own environment is still alive here, so the classes must be set up per
  // environment and not once per process.
  auto second = f.Make();
  EXPECT_EQ(second->Eval<std::string>("[typeof Calc, typeof Calc.Part, typeof List, typeof Hashtable, typeof ByteArray].join()"),
            "function,function,function,function,function");
  second->Dispose();
}

TEST(CodeModules, TheBindingsRegistrationIsFoundByNameAndCanBeAbsent) {
  auto type = script::CodeModules::Instance().FindType(script::kCallbackShapeRegistrationType);
  ASSERT_TRUE(type.has_value());
  auto routine = type->FindStaticMethod(script::kCallbackShapeRegistrationMethod);
  ASSERT_TRUE(routine.has_value());
  EXPECT_FALSE(type->FindStaticMethod("Other").has_value());

  Fixture f;
  auto env = f.Make();
  // A new environment does not have the shapes yet; running the routine is what adds them.
  EXPECT_FALSE(env->HasCallbackShape(typeid(void(std::int32_t))));
  (*routine)(*env);
  EXPECT_TRUE(env->HasCallbackShape(typeid(void(std::int32_t))));  // Calc.changed
  EXPECT_TRUE(env->HasCallbackShape(typeid(std::int32_t(std::int32_t))));  // Notifier.transform
  env->Dispose();

  auto removed = script::CodeModules::Instance().Remove("script_bindings");
  ASSERT_TRUE(removed.has_value());
  EXPECT_FALSE(script::CodeModules::Instance().FindType(script::kCallbackShapeRegistrationType).has_value());
  // The registry is one instance for the whole process, so the module goes back in; otherwise
  // later tests would not find the registration.
  script::CodeModules::Instance().Add(std::move(*removed));
}

}  // namespace
