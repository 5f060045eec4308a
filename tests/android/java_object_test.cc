// Java classes and objects by name: overload choice, conversions both ways,
// exceptions, threads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/android/java_object.h"
#include "tests/android/interop_support.h"

namespace android {
namespace {

using test::kCalls;

class JavaInterop : public ::testing::Test {
 protected:
  void SetUp() override { test::UseFixtureJvm(); }
  // No call may leave a Java exception behind.
  void TearDown() override { EXPECT_FALSE(Jvm::Env()->ExceptionCheck()); }
};

std::string Text(const JavaValue& v) {
  EXPECT_EQ(v.kind, JavaValue::Kind::String);
  return v.s;
}

TEST_F(JavaInterop, TheHostValueChoosesTheOverload) {
  const AndroidJavaClass calls(kCalls);
  const auto own = std::make_shared<AndroidJavaObject>(kCalls);
  const auto list = std::make_shared<AndroidJavaObject>("java.util.ArrayList");
  struct Case {
    JavaValue arg;
    const char* picked;
  };
  // One class, many argument kinds: the call cache must keep them apart.
  const Case cases[] = {
      {JavaValue::Int(1), "int"},
      {JavaValue::Long(1), "long"},
      {JavaValue::Double(1.5), "double"},
      {JavaValue::Float(1.5F), "double"},
      {JavaValue::Bool(true), "boolean"},
      {JavaValue::String("x"), "String"},
      {JavaValue::Object(own), "Calls"},
      {JavaValue::Object(list), "Object"},
      {JavaValue::Array({JavaValue::Int(1), JavaValue::Int(2)}), "int[]"},
      {JavaValue::Array({JavaValue::String("a"), JavaValue::Null()}), "String[]"},
      {JavaValue::Int(2), "int"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(calls.CallStatic("pick", {c.arg})), c.picked) << c.picked;
}

TEST_F(JavaInterop, ValuesWidenAndBoxWhereNoExactParameterIs) {
  const AndroidJavaClass calls(kCalls);
  struct Case {
    const char* method;
    JavaValue arg;
    const char* result;
  };
  const Case cases[] = {
      {"widened", JavaValue::Int(5), "long 5"},
      {"single", JavaValue::Int(3), "float 3.0"},
      {"single", JavaValue::Double(2.5), "float 2.5"},
      {"boxed", JavaValue::Int(4), "Integer 4"},
      {"number", JavaValue::Int(4), "java.lang.Integer 4"},
      {"number", JavaValue::Long(9), "java.lang.Long 9"},
      {"number", JavaValue::Double(1.5), "java.lang.Double 1.5"},
      {"text", JavaValue::String("ab"), "CharSequence ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(calls.CallStatic(c.method, {c.arg})), c.result) << c.method;
}

TEST_F(JavaInterop, ResultsComeBackAsHostValues) {
  const AndroidJavaClass calls(kCalls);
  EXPECT_EQ(calls.CallStatic("add", {JavaValue::Int(2), JavaValue::Int(3)}).l, 5);
  const JavaValue big = calls.CallStatic("addLong", {JavaValue::Long(std::int64_t{1} << 40), JavaValue::Long(1)});
  EXPECT_EQ(big.kind, JavaValue::Kind::Long);
  EXPECT_EQ(big.l, (std::int64_t{1} << 40) + 1);
  EXPECT_DOUBLE_EQ(calls.CallStatic("half", {JavaValue::Double(3)}).d, 1.5);
  EXPECT_FALSE(calls.CallStatic("not", {JavaValue::Bool(true)}).b);
  EXPECT_EQ(calls.CallStatic("nothing").kind, JavaValue::Kind::Null);
  const JavaValue unboxed = calls.CallStatic("boxedResult");
  EXPECT_EQ(unboxed.kind, JavaValue::Kind::Int);
  EXPECT_EQ(unboxed.l, 7);
  EXPECT_EQ(calls.CallStatic("length", {JavaValue::Null()}).l, -1);

  const JavaValue range = calls.CallStatic("range", {JavaValue::Int(3)});
  ASSERT_EQ(range.kind, JavaValue::Kind::Array);
  ASSERT_EQ(range.items.size(), 3U);
  EXPECT_EQ(range.items[2].l, 2);
  const JavaValue words = calls.CallStatic("words", {JavaValue::String("a b")});
  ASSERT_EQ(words.items.size(), 2U);
  EXPECT_EQ(words.items[1].s, "b");
  EXPECT_EQ(calls.CallStatic("sum", {JavaValue::Array({JavaValue::Int(1), JavaValue::Int(2), JavaValue::Int(3)})}).l, 6);
  EXPECT_EQ(calls.CallStatic("sum", {JavaValue::Array({})}).l, 0);
  EXPECT_EQ(Text(calls.CallStatic("join", {JavaValue::Array({JavaValue::String("a"), JavaValue::String("b")})})), "a+b");
}

// A reference result takes the form of what it is at run time, whatever type
// the method declares: a text or a box where an interface or a supertype is
// declared, the subclass's name for an object of a subclass.
TEST_F(JavaInterop, ResultsAreWhatTheyAreNotWhatIsDeclared) {
  const AndroidJavaClass calls(kCalls);
  struct Case {
    const char* method;
    std::vector<JavaValue> args;
    JavaValue::Kind kind;
    std::string shown;  // the text, the number, or the object's class name
  };
  const Case cases[] = {
      {"made", {JavaValue::Bool(false)}, JavaValue::Kind::Object, "interop.fixture.Calls$Base"},
      {"made", {JavaValue::Bool(true)}, JavaValue::Kind::Object, "interop.fixture.Calls$Leaf"},
      {"leaf", {}, JavaValue::Kind::Object, "interop.fixture.Calls$Leaf"},
      {"noLeaf", {}, JavaValue::Kind::Null, ""},
      {"comparableText", {}, JavaValue::Kind::String, "text"},
      {"someNumber", {}, JavaValue::Kind::Int, "42"},
      {"noText", {}, JavaValue::Kind::Null, ""},
  };
  for (int round = 0; round < 2; ++round) {  // the second round takes the cached calls
    for (const Case& c : cases) {
      const JavaValue v = calls.CallStatic(c.method, JavaArgs(c.args));
      ASSERT_EQ(v.kind, c.kind) << c.method << " round " << round;
      const std::string shown = v.kind == JavaValue::Kind::Object   ? v.o->ClassName()
                                : v.kind == JavaValue::Kind::String ? v.s
                                : v.kind == JavaValue::Kind::Int    ? std::to_string(v.l)
                                                                    : "";
      EXPECT_EQ(shown, c.shown) << c.method;
    }
  }
  const JavaValue leaf = calls.CallStatic("leaf");
  EXPECT_TRUE(calls.CallStatic("same", {leaf, leaf}).b);
}

// A lent result is the object itself for the length of the call; a copy
// taken inside holds its own reference and works after the call.
TEST_F(JavaInterop, LentResultsAreObjectsWhileTheCallLastsAndCopiesOutliveIt) {
  const AndroidJavaClass calls(kCalls);
  const auto classOf = [](const AndroidJavaObject* o) { return o ? o->ClassName() : std::string("null"); };
  for (int round = 0; round < 2; ++round) {  // the second round takes the cached calls
    EXPECT_EQ(calls.CallStaticLent("made", {JavaValue::Bool(false)}, classOf), "interop.fixture.Calls$Base");
    EXPECT_EQ(calls.CallStaticLent("made", {JavaValue::Bool(true)}, classOf), "interop.fixture.Calls$Leaf");
    EXPECT_EQ(calls.CallStaticLent("noLeaf", {}, classOf), "null");
    EXPECT_EQ(calls.CallStaticLent("nothing", {}, classOf), "null");
    // A text, a box, a number: results that are no object of their own.
    const std::pair<const char*, std::vector<JavaValue>> notObjects[] = {
        {"comparableText", {}}, {"someNumber", {}}, {"boxedResult", {}}, {"add", {JavaValue::Int(1), JavaValue::Int(2)}}};
    for (const auto& [method, args] : notObjects) {
      EXPECT_THROW(calls.CallStaticLent(method, JavaArgs(args), classOf), JavaLookupError) << method;
    }
  }
  std::shared_ptr<AndroidJavaObject> kept;
  calls.CallStaticLent("leaf", {}, [&](const AndroidJavaObject* leaf) { kept = std::make_shared<AndroidJavaObject>(*leaf); });
  const JavaValue again = JavaValue::Object(kept);
  EXPECT_TRUE(calls.CallStatic("same", {again, again}).b);
  EXPECT_EQ(kept->ClassName(), "interop.fixture.Calls$Leaf");
  // A failure inside the use passes through and leaves nothing pending.
  EXPECT_THROW(calls.CallStaticLent("leaf", {}, [](const AndroidJavaObject*) -> int { throw std::runtime_error("x"); }),
               std::runtime_error);
}

TEST_F(JavaInterop, TextsKeepEveryCharacter) {
  const AndroidJavaClass calls(kCalls);
  // U+0000 and a character outside the BMP differ in JNI's modified UTF-8.
  const std::string text = std::string("a\0b", 3) + "\xF0\x9F\x98\x80 \xC3\xA9";
  EXPECT_EQ(Text(calls.CallStatic("echo", {JavaValue::String(text)})), text);
  EXPECT_EQ(calls.CallStatic("length", {JavaValue::String(text)}).l, 7);  // UTF-16 units
  // Bytes that are no UTF-8 arrive as replacement characters, not as garbage.
  EXPECT_EQ(Text(calls.CallStatic("echo", {JavaValue::String("\xC0\xAF|\xFF")})), "\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD");
}

TEST_F(JavaInterop, ObjectsAreMadeByTheirConstructorsAndCalled) {
  const AndroidJavaObject unnamed(kCalls);
  EXPECT_EQ(Text(unnamed.Call("name")), "unnamed");
  const AndroidJavaObject named(kCalls, {JavaValue::String("first")});
  EXPECT_EQ(named.ClassName(), kCalls);
  const JavaValue other = named.Call("renamed", {JavaValue::String("second")});
  ASSERT_EQ(other.kind, JavaValue::Kind::Object);
  EXPECT_EQ(Text(other.o->Call("name")), "second");
  EXPECT_EQ(Text(named.Call("name")), "first");
}

TEST_F(JavaInterop, FailuresNameWhatIsMissingOrWhatJavaThrew) {
  const AndroidJavaClass calls(kCalls);
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case lookups[] = {
      {[] { AndroidJavaClass("no.such.Type"); }, "Java class not found: no.such.Type"},
      {[&] { calls.CallStatic("missing"); }, "Java method not found: interop.fixture.Calls.missing()"},
      {[&] { calls.CallStatic("boxed", {JavaValue::String("4")}); },
       "Java method not found: interop.fixture.Calls.boxed(String)"},
      {[&] { calls.CallStatic("widened", {JavaValue::Double(1)}); },
       "Java method not found: interop.fixture.Calls.widened(double)"},
      {[&] { calls.CallStatic("name"); }, "Java method not found: interop.fixture.Calls.name()"},
      {[] { AndroidJavaObject(kCalls, {JavaValue::Int(1)}); }, "Java constructor not found: interop.fixture.Calls(int)"},
  };
  for (const auto& c : lookups) {
    try {
      c.call();
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const JavaLookupError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  try {
    calls.CallStatic("fail", {JavaValue::String("boom")});
    ADD_FAILURE() << "no Java exception";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.IllegalStateException");
    EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: boom");
  }
  EXPECT_THROW(calls.CallStatic("failWithoutMessage"), JavaException);
  EXPECT_THROW(AndroidJavaObject(Jvm::Env(), nullptr), NullReferenceError);
  // Nothing was left pending: the next call works.
  EXPECT_EQ(calls.CallStatic("add", {JavaValue::Int(1), JavaValue::Int(1)}).l, 2);
}

TEST_F(JavaInterop, OtherThreadsAttachAndLetObjectsGo) {
  auto object = std::make_shared<AndroidJavaObject>(kCalls, std::initializer_list<JavaValue>{JavaValue::String("shared")});
  std::vector<std::thread> threads;
  std::vector<std::string> names(4);
  for (std::size_t i = 0; i < names.size(); ++i)
    threads.emplace_back([&, i] { names[i] = object->Call("name").s; });
  for (auto& t : threads) t.join();
  for (const auto& n : names) EXPECT_EQ(n, "shared");
  // The last holder may be a thread that never used Java.
  std::thread([held = std::move(object)]() mutable { held.reset(); }).join();
}

}  // namespace
}  // namespace android
