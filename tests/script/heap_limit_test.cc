// A script that fills its heap: stopped with an out-of-memory error, the
// host goes on. Its own program, for the small heap it sets for V8.
#include <gtest/gtest.h>
#include <v8.h>

#include "tests/script/test_support.h"

namespace {

// Before the first isolate: every environment of this program gets a small heap.
const bool kSmallHeap = [] {
  static const char flags[] = "--max-old-space-size=96";
  v8::V8::SetFlagsFromString(flags, sizeof(flags) - 1);
  return true;
}();

TEST(HeapLimit, AScriptThatFillsTheHeapIsStoppedAndTheHostGoesOn) {
  ASSERT_TRUE(kSmallHeap);
  script_test::Fixture f;
  auto env = f.Make();
  env->Eval("globalThis.fill = function fill() {\n  globalThis.hoard = [];\n  for (;;) hoard.push({n: [1, 2, 3, 4, 5, 6, 7, 8]});\n};",
            "app/hoard.js");
  // Called by the host, the caller gets the error; run by the environment
  // (a timer), the log does. The limit holds again after the first.
  try {
    env->Eval("fill();");
    FAIL() << "the loop ended by itself";
  } catch (const script::ScriptError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("RangeError: out of memory")) << e.what();
    EXPECT_NE(e.stack().find("at fill (app/hoard.js:3:"), std::string::npos) << e.stack();
  }
  env->Eval("hoard = null;");
  EXPECT_EQ(env->Eval<int>("[1, 2, 3].length"), 3);
  EXPECT_TRUE(f.log.entries().empty());

  env->Eval("setTimeout(fill, 0);");
  env->Tick();
  ASSERT_EQ(f.log.entries().size(), 1u);
  const std::string logged = f.log.entries()[0].second;
  EXPECT_NE(logged.find("RangeError: out of memory"), std::string::npos) << logged;
  EXPECT_NE(logged.find("at fill (app/hoard.js:3:"), std::string::npos) << logged;
  env->Eval("hoard = null;");
  EXPECT_EQ(env->Eval<int>("[1, 2, 3].length"), 3);
  env->Dispose();
}

}  // namespace
