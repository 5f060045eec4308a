// Creating, evaluating in and disposing a script environment.
#include <gtest/gtest.h>

#include <thread>

#include "platform/script/bind.h"
#include "platform/script/bootstrap.h"
#include "tests/script/test_support.h"

namespace {

using script::JsEnv;
using script::ScriptError;
using script_test::Fixture;

// The whole list of calls is compared, so a second look at a path, or a read before its exists,
// fails the test.
TEST(JsEnvCreation, ReadsEachBootstrapModuleThroughTheLoaderExistsThenRead) {
  Fixture f;
  auto env = f.Make();
  for (const char* path : script::kBootstrapModules) {
    EXPECT_EQ(f.loader->CallsAbout(path), (std::vector<std::string>{std::string("exists:") + path,
                                                                      std::string("read:") + path}));
  }
  env->Dispose();
}

TEST(JsEnvCreation, FailsWhenABootstrapModuleIsMissingOrFails) {
  // Answers no to everything, so creation has to stop at a bootstrap module and name it in the
  // exception.
  struct Empty : script::ILoader {
    bool FileExists(const std::string&) override { return false; }
    std::optional<std::string> ReadFile(const std::string&, std::string&) override { return std::nullopt; }
  };
  try {
    JsEnv env(std::make_shared<Empty>());
    FAIL() << "created without bootstrap modules";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("bridge/require.js"), std::string::npos) << e.what();
  }

  Fixture f;
  // Set before Make, because the bootstrap modules are read and run while the environment is being
  // created. The script's own error comes out of Make unchanged.
  f.loader->modules["bridge/require.js"] = "throw new Error('broken bootstrap');";
  try {
    f.Make();
    FAIL() << "created over a failing bootstrap module";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "Error: broken bootstrap");
  }
}

TEST(JsEnvEval, RunsAtOnceAsAClassicScriptWithThisAsTheGlobal) {
  Fixture f;
  auto env = f.Make();
  // In a classic script a top-level var becomes a property of the global object, so the next Eval
  // still sees topLevel. In a module it would stay local and this would be undefined.
  env->Eval("var topLevel = 1; globalThis.sawThis = (this === globalThis);");
  EXPECT_TRUE(env->Eval<bool>("sawThis && typeof topLevel === 'number'"));
  EXPECT_EQ(env->Eval<std::string>("`${null ?? 'es2020'}`"), "es2020");
  env->Dispose();
}

TEST(JsEnvEval, AScriptErrorComesBackWithItsTextAndStack) {
  Fixture f;
  auto env = f.Make();
  try {
    env->Eval("function inner() { throw new TypeError('bad thing'); }\ninner();", "my/chunk.js");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "TypeError: bad thing");
    EXPECT_NE(e.stack().find("inner"), std::string::npos) << e.stack();
    EXPECT_NE(e.stack().find("my/chunk.js:1"), std::string::npos) << e.stack();
  }
  try {
    env->Eval("throw 'plain text';");
    FAIL();
  } catch (const ScriptError& e) {
    // A thrown value that is not an Error has no name to put in front, so the text comes back
    // bare.
    EXPECT_EQ(std::string(e.what()), "plain text");
  }
  try {
    env->Eval("this is not javascript");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("SyntaxError"), std::string::npos) << e.what();
  }
  env->Eval("1");  // still usable
  env->Dispose();
}

TEST(JsEnvEval, EveryScriptErrorSaysWhereOnce) {
  Fixture f;
  // The places in the table follow from these sources. The first ends after its second newline
  // with a brace still open, so its error is at 3:1. In the second, two spaces, null and the dot
  // fill seven columns, which puts y at 2:8.
  f.loader->modules = {{"lib/a.js", "exports.x = 1;\nfunction f() {\n"},
                       {"lib/b.js", "exports.x = 1;\n  null.y;\n"}};
  // With a debug path set, errors must show that path instead of the module id.
  for (const char* id : {"lib/a.js", "lib/b.js"}) f.loader->debugPaths[id] = std::string("/bundle/") + id;
  auto env = f.Make();
  struct Case {
    const char* chunk;
    const char* message;
    const char* where;  // debugpath:line:column, as the first line of the stack
  } cases[] = {
      {"require('./lib/a')", "SyntaxError: Unexpected end of input", "/bundle/lib/a.js:3:1"},
      {"require('./lib/b')", "TypeError: Cannot read properties of null (reading 'y')", "/bundle/lib/b.js:2:8"},
      {"\n  throw 'plain text';", "plain text", "chunk:2:3"},
  };
  for (const auto& c : cases) {
    try {
      env->Eval(c.chunk);
      ADD_FAILURE() << c.chunk;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      const std::string first = e.stack().substr(0, e.stack().find('\n'));
      EXPECT_NE(first.find(c.where), std::string::npos) << e.stack();
      // The message and the stack are kept apart, so whoever prints one after the other shows the
      // text once.
      EXPECT_EQ(e.stack().find(c.message), std::string::npos) << "the text again in the stack: " << e.stack();
    }
  }
  // A failure Tick reports goes to the log with its text once, then where.
  env->Eval("setTimeout(() => require('./lib/a'), 0);");
  env->Tick();
  const auto entries = f.log.entries();
  ASSERT_EQ(entries.size(), 1u);
  const std::string& line = entries[0].second;
  // The first and the last occurrence are at the same position only when the text is there once.
  EXPECT_EQ(line.find("Unexpected end of input"), line.rfind("Unexpected end of input")) << line;
  EXPECT_NE(line.find("/bundle/lib/a.js:3:1"), std::string::npos) << line;
  env->Dispose();
}

TEST(JsEnvEval, TypedValueThatDoesNotConvertThrows) {
  Fixture f;
  auto env = f.Make();
  EXPECT_EQ(env->Eval<std::int32_t>("6 * 7"), 42);
  // A string is not coerced to a number: the conversion fails with a BindingError and no zero or
  // NaN comes back.
  EXPECT_THROW(env->Eval<std::int32_t>("'text'"), script::BindingError);
  env->Dispose();
}

TEST(JsEnvThreads, EveryOperationOnAnotherThreadIsRefused) {
  Fixture f;
  auto env = f.Make();
  std::string message;
  std::thread other([&] {
    // An exception that left the thread's function would end the program, so it is caught here and
    // its text is read after the join.
    try {
      env->Eval("1");
    } catch (const std::exception& e) {
      message = e.what();
    }
  });
  other.join();
  EXPECT_EQ(message, "Incorrect in thread");
  env->Dispose();
  EXPECT_TRUE(env->IsDisposed());
  // Disposed environments refuse work too, even on the thread that made them.
  EXPECT_THROW(env->Eval("1"), std::logic_error);
}

TEST(JsEnvThreads, TwoEnvironmentsOnTwoThreadsAtOnce) {
  // An environment belongs to the thread that made it, so the fixture, the environment and its
  // disposal are all inside the thread's function. Only the result string leaves it.
  auto work = [](int seed, std::string& out) {
    Fixture f;
    f.loader->modules["calc.js"] = "exports.run = n => { let s = 0; for (let i = 0; i < n; i++) s += i % 7; return s; };";
    auto env = f.Make();
    for (int i = 0; i < 50; ++i) {
      env->Eval("globalThis.last = require('./calc').run(" + std::to_string(10000 + seed) + ");");
      env->Tick();
    }
    out = env->Eval<std::string>("String(last)");
    env->Dispose();
  };
  std::string a, b;
  std::thread t1([&] { work(1, a); });
  std::thread t2([&] { work(2, b); });
  t1.join();
  t2.join();
  // The same sum in C++. For 10001 there are 1428 full rounds of 0 to 6, worth 21 each, and then 0
  // to 4: 29988 + 10 = 29998. For 10002 it is 30003, so results swapped between the threads would
  // show.
  auto expect = [](int n) {
    long s = 0;
    for (int i = 0; i < n; ++i) s += i % 7;
    return std::to_string(s);
  };
  EXPECT_EQ(a, expect(10001));
  EXPECT_EQ(b, expect(10002));
}

TEST(JsEnvTick, RunsMicrotasks) {
  Fixture f;
  auto env = f.Make();
  env->Eval("globalThis.done = false; Promise.resolve().then(() => { done = true; });");
  // Eval does not run the microtask queue before it returns, and this second Eval does not either;
  // the callback waits for Tick.
  EXPECT_FALSE(env->Eval<bool>("done"));
  env->Tick();
  EXPECT_TRUE(env->Eval<bool>("done"));
  env->Dispose();
}

}  // namespace
