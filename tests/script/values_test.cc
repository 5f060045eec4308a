// Byte buffers, any values, host collections and script callbacks,
// including callbacks used from other threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/script/test_classes.h"
#include "tests/script/test_support.h"

namespace {

using script_test::Buffers;
using script_test::Fixture;
using script_test::Notifier;
using script_test::Tracked;

class Values : public script_test::BoundEnvTest {};

TEST_F(Values, AHostBufferIsAnArrayBufferOverTheSameBytes) {
  env->Eval("globalThis.ab = Buffers.Make(4, 3); globalThis.view = new Uint8Array(ab);");
  EXPECT_EQ(Str("`${ab instanceof ArrayBuffer} ${ab.byteLength} ${Array.from(view)}`"), "true 3 1,2,3");
  env->Eval("view[0] = 200;");
  EXPECT_EQ((*Buffers::last)[0], 200);  // script writes reach the host array
  (*Buffers::last)[1] = 77;
  EXPECT_EQ(Str("String(view[1])"), "77");  // host writes reach the script
  // Back to the host: the very same array, with the buffer's count.
  auto bytes = env->Eval<script::ArrayBuffer>("ab");
  EXPECT_EQ(bytes.Bytes, Buffers::last);
  EXPECT_EQ(bytes.Count, 3);
  EXPECT_EQ(Str("String(Buffers.CountOf(ab))"), "3");
  EXPECT_EQ(Str("String(Buffers.CountOf(null))"), "-1");
}

TEST_F(Values, AScriptMadeBufferReachesTheHostWithoutACopy) {
  env->Eval(
      "globalThis.mine = new ArrayBuffer(4); new Uint8Array(mine).set([9, 8, 7, 6]);"
      "globalThis.arr = Buffers.Bytes(mine);");  // the host array behind the buffer, as a host ByteArray
  EXPECT_EQ(Str("`${arr.Length} ${arr[0]} ${arr.get_Item(3)}`"), "4 9 6");
  env->Eval("arr[1] = 55;");
  EXPECT_EQ(Str("String(new Uint8Array(mine)[1])"), "55");
  EXPECT_TRUE(env->Eval<bool>("new Uint8Array(Buffers.Over(arr))[1] === 55"));
  EXPECT_EQ(ErrorOf("arr[4]"), "c# exception:Index was outside the bounds of the array.,stack:at ByteArray.Item");
  EXPECT_EQ(Str("(() => { const b = new ByteArray(2); b.set_Item(0, 3); return `${b.Length} ${b[0]} ${b[1]}`; })()"),
            "2 3 0");
}

TEST_F(Values, AnyValuesKeepTheirKind) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"undefined", "undefined"},       {"null", "null"},           {"true", "true"},
      {"42", "number:42"},              {"12n", "bigint:12"},       {"'txt'", "string:txt"},
      {"new ArrayBuffer(5)", "buffer:5"}, {"new Calc()", "calc"},   {"({a: 1})", "script"},
      {"() => 1", "script"},
  };
  for (const auto& [value, kind] : cases) EXPECT_EQ(Str("Store.KindOf(" + value + ")"), kind) << value;
  EXPECT_TRUE(env->Eval<bool>("(() => { const s = new Store(); const o = {}; s.value = o; return s.value === o; })()"));
}

TEST_F(Values, ListsAndHashtablesAreBuiltAndIndexedFromScripts) {
  env->Eval(
      "globalThis.l = new List(); const o = {x: 1}; l.Add(1); l.Add('two'); l.Add(o); l.Insert(0, null);"
      "globalThis.same = l.Contains(o) && l.IndexOf(o) === 3 && l[3] === o;"
      "l.RemoveAt(0); l[0] = 'one';");
  EXPECT_EQ(Str("`${l.Count} ${l.get_Item(0)} ${l[1]} ${same}`"), "3 one two true");
  EXPECT_EQ(ErrorOf("l[9]"), "c# exception:Index was out of range. Must be non-negative and less than the size of the "
                             "collection.,stack:at List.Item");
  env->Eval(
      "globalThis.h = new Hashtable(); h.Add('k', 1); h.set_Item(2, 'two'); h.Add(new Calc(5), 'calc');");
  EXPECT_EQ(Str("`${h.Count} ${h.get_Item('k')} ${h.get_Item(2)} ${h.get_Item('none')} ${h.ContainsKey('k')}`"),
            "3 1 two undefined true");
  EXPECT_EQ(ErrorOf("h.Add('k', 2)"),
            "c# exception:An item with the same key has already been added.,stack:at Hashtable.Add");
  EXPECT_EQ(Str("String(Store.CountOf(h))"), "3");
  EXPECT_EQ(Str("(() => { h.Remove('k'); return String(h.Keys.Count); })()"), "2");
}

TEST_F(Values, ScriptFunctionsNeedTheirShapeRegistered) {
  Fixture g;
  auto bare = g.Make();  // no shapes registered
  EXPECT_EQ(bare->Eval<std::string>(
                "(() => { try { new Notifier().onText = t => t; return ''; } catch (e) { return e.message; } })()"),
            "callback shape is not registered: void (std::__cxx11::basic_string<char, std::char_traits<char>, "
            "std::allocator<char> >)");
  bare->UsingCallback<void(std::string)>();
  EXPECT_NO_THROW(bare->Eval("new Notifier().onText = t => t;"));
  bare->Dispose();
}

TEST_F(Values, ScriptFunctionsBecomeHostCallbacksAndBack) {
  env->Eval("globalThis.n = new Notifier(); globalThis.said = []; n.onText = t => said.push(t); n.transform = v => v + 1;");
  auto notifier = env->Eval<std::shared_ptr<Notifier>>("n");
  notifier->Say("hello");
  EXPECT_EQ(Str("said.join()"), "hello");
  EXPECT_EQ(notifier->Apply(4), 5);
  EXPECT_TRUE(env->Eval<bool>("(() => { const f = v => v; n.transform = f; return n.transform === f; })()"));
  // A host callback reaches scripts as a function, and keeps its identity there.
  EXPECT_EQ(Str("String(n.Doubler()(21))"), "42");
  EXPECT_TRUE(env->Eval<bool>("(() => { n.transform = n.Doubler(); return n.transform === n.transform; })()"));
  EXPECT_EQ(notifier->Apply(5), 10);
  // A script exception inside a host call comes back to the script in the host form.
  env->Eval("n.transform = () => { throw new Error('inner'); };");
  EXPECT_EQ(ErrorOf("n.Apply(1)"), "c# exception:Error: inner,stack:at Notifier.Apply");
  try {
    (void)notifier->Apply(1);
    FAIL();
  } catch (const script::ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "Error: inner");
  }
  // Evaluated straight to a typed callback.
  auto add = env->Eval<std::function<std::int32_t(std::int32_t)>>("(v => v * 3)");
  EXPECT_EQ(add(3), 9);
}

TEST_F(Values, ACallbackCalledOnAnotherThreadIsPostedToItsEnvironment) {
  env->Eval("globalThis.said = []; globalThis.n = new Notifier(); n.onText = t => said.push(t); n.transform = v => v;");
  auto notifier = env->Eval<std::shared_ptr<Notifier>>("n");
  std::string returned;
  std::thread other([&] {
    notifier->Say("from another thread");
    try {
      (void)notifier->Apply(1);
    } catch (const std::exception& e) {
      returned = e.what();
    }
  });
  other.join();
  EXPECT_EQ(returned, "Incorrect in thread");
  EXPECT_EQ(Str("String(said.length)"), "0");  // not run on the other thread
  env->Tick();
  EXPECT_EQ(Str("said.join()"), "from another thread");
}

TEST_F(Values, ACallbackReleasedOnAnotherThreadIsReleasedOnItsOwn) {
  const int before = Tracked::dropped;
  env->Eval("globalThis.n = new Notifier(); (() => { const t = new Tracked('held'); n.onText = () => t.name; })();");
  auto callback = env->Eval<std::shared_ptr<Notifier>>("n")->onText;
  env->Eval("n.onText = null;");
  env->Reclaim();
  EXPECT_EQ(Tracked::dropped - before, 0);  // the host copy still holds the function and so the Tracked
  std::thread([moved = std::move(callback)]() mutable { moved = nullptr; }).join();
  env->Tick();  // the release posted from the other thread
  env->Reclaim();
  EXPECT_EQ(Tracked::dropped - before, 1);
}

TEST_F(Values, FinalDropsRunDuringALongSynchronousRun) {
  const int n = 400000;
  Tracked::peak = Tracked::alive.load();
  env->Eval("for (let i = 0; i < " + std::to_string(n) + "; i++) new Tracked('x'.repeat(64));");
  // Without drops until the next Tick every one of them would be alive here.
  EXPECT_LT(Tracked::peak.load(), n / 4) << "peak " << Tracked::peak;
  env->Reclaim();
}

TEST_F(Values, ACallbackOfADisposedEnvironmentIsInertOrFails) {
  env->Eval("globalThis.n = new Notifier(); n.onText = t => { throw new Error('must not run'); }; n.transform = v => v;");
  auto notifier = env->Eval<std::shared_ptr<Notifier>>("n");
  env->Dispose();
  // A void callback does nothing; it warns once however often it is called.
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(notifier->Say("late"));
  std::thread([&] { notifier->Say("late, elsewhere"); }).join();
  // One whose value is needed fails, so that its holder can end it.
  for (int i = 0; i < 2; ++i) {
    try {
      (void)notifier->Apply(3);
      ADD_FAILURE() << "a value came from a disposed environment";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "a callback of a disposed script environment was called");
    }
  }
  int warnings = 0;
  for (const auto& [level, message] : f.log.entries())
    warnings += level == script::LogLevel::Warning && message.find("disposed script environment") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST(ValuesAcrossEnvironments, PlainValuesAreCopiedAndHostObjectsShared) {
  Fixture fa, fb;
  auto a = fa.Make();
  auto b = fb.Make();
  a->Eval("globalThis.calc = new Calc(7); globalThis.s = new Store(); s.value = {n: 1, list: [1, 2], calc};");
  auto value = a->Eval<script::Any>("s.value");
  a->Eval("s.value.n = 2;");  // the copy was taken when the object became a host value
  b->Eval("globalThis.s = new Store();");
  auto store = b->Eval<std::shared_ptr<script_test::Store>>("s");
  store->value = value;
  EXPECT_EQ(b->Eval<std::string>("`${s.value.n} ${s.value.list.join('+')} ${s.value.calc.Value}`"), "1 1+2 7");
  EXPECT_EQ(b->Eval<std::string>("s.value.calc.Kind()"), "calc");
  auto fn = a->Eval<script::Any>("() => 1");
  store->value = fn;
  EXPECT_EQ(b->Eval<std::string>("(() => { try { s.value; return ''; } catch (e) { return e.message; } })()"),
            "a script function cannot be passed to another script environment");
  a->Dispose();
  b->Dispose();
}

// Values that another thread held for a while (a worker's messages) are old
// when it lets them go, and V8 sees nothing grow when they do: the
// environment has them collected within some ticks, not once its heap has
// grown by megabytes more.
TEST(ValuesAcrossEnvironments, ValuesLetGoOnAnotherThreadAreCollectedSoon) {
  constexpr int kHeld = 5000;
  Fixture f;
  auto env = f.Make();
  env->Eval("globalThis.collected = 0; globalThis.registry = new FinalizationRegistry(() => collected++);");
  std::vector<script::Any> held;
  for (int i = 0; i < kHeld; ++i) {
    held.push_back(env->Eval<script::Any>(
        "(() => { const o = {bytes: new ArrayBuffer(512)}; registry.register(o, 0); return o; })()"));
  }
  // Enough young garbage for the held values to be tenured.
  env->Eval("for (let i = 0; i < 300000; i++) new Array(8);");
  env->Tick();
  ASSERT_EQ(env->Eval<int>("collected"), 0);
  std::thread([&] { held.clear(); }).join();
  for (int tick = 0; tick < 1000 && env->Eval<int>("collected") < kHeld; ++tick) env->Tick();
  EXPECT_EQ(env->Eval<int>("collected"), kHeld);
  env->Dispose();
}

}  // namespace
