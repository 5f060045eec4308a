// The bridge's CommonJS loader.
#include <gtest/gtest.h>

#include "tests/script/test_support.h"

namespace {

using script::ScriptError;
using script_test::Fixture;

// Every test gets a new environment over a small tree of modules. The loader records its calls,
// and the tests read that record to see what was asked for and how often.
class Require : public ::testing::Test {
 protected:
  void SetUp() override {
    f.loader->modules = {
        {"app/update.js", "exports.name = 'update'; exports.dep = require('./lib/dep');"},
        {"app/lib/dep.js", "exports.up = require('../util').kind; exports.file = __filename; exports.dir = __dirname;"},
        {"app/util/index.js", "exports.kind = 'index';"},
        {"app/data.json", "{\"answer\": 42}"},
        {"app/a.js", "exports.fromA = 1; exports.b = require('./b'); exports.late = 2;"},
        {"app/b.js", "const a = require('./a'); exports.sawA = a.fromA; exports.sawLate = a.late;"},
        {"app/counter.js", "globalThis.loads = (globalThis.loads || 0) + 1; module.exports = {n: loads};"},
        {"app/throws.js", "function fail() { throw new Error('module failed'); }\nfail();"},
    };
    f.loader->debugPaths["app/throws.js"] = "/sdcard/bundle/app/throws.js";
    env = f.Make();
    // Creating the environment already read the bootstrap modules; without this, calls[0] would be
    // one of those.
    f.loader->calls.clear();
  }
  void TearDown() override { env->Dispose(); }

  Fixture f;
  std::shared_ptr<script::JsEnv> env;
};

TEST_F(Require, TopLevelNameAsksTheLoaderForTheJsFile) {
  env->Eval("require('./app/update')");
  // At least two, because the module requires another and its lookups follow in the same record.
  ASSERT_GE(f.loader->calls.size(), 2u);
  EXPECT_EQ(f.loader->calls[0], "exists:app/update.js");
  EXPECT_EQ(f.loader->calls[1], "read:app/update.js");
}

TEST_F(Require, ResolvesRelativeToTheRequiringModuleThenJsThenIndex) {
  EXPECT_EQ(env->Eval<std::string>("require('./app/update').dep.up"), "index");
  // From app/lib, '../util' means app/util. The .js file is asked for, is not there and is never
  // read; then index.js in the folder is found.
  EXPECT_EQ(f.loader->CallsAbout("app/util.js"), (std::vector<std::string>{"exists:app/util.js"}));
  EXPECT_EQ(f.loader->CallsAbout("app/util/index.js"),
            (std::vector<std::string>{"exists:app/util/index.js", "read:app/util/index.js"}));
  EXPECT_EQ(env->Eval<std::string>("require('./app/update').dep.file"), "app/lib/dep.js");
  EXPECT_EQ(env->Eval<std::string>("require('./app/update').dep.dir"), "app/lib");
  EXPECT_EQ(env->Eval<std::string>("require('app/lib/dep').file"), "app/lib/dep.js");  // from the root
}

TEST_F(Require, ParsesJsonModules) { EXPECT_EQ(env->Eval<int>("require('./app/data.json').answer"), 42); }

TEST_F(Require, CachesEachModuleOncePerEnvironment) {
  // Both spellings resolve to app/counter.js, so the second require returns the same exports
  // object and does not run the file again.
  EXPECT_TRUE(env->Eval<bool>("require('./app/counter') === require('app/counter.js')"));
  EXPECT_EQ(env->Eval<int>("loads"), 1);
  EXPECT_EQ(f.loader->CallsAbout("app/counter.js").size(), 2u);  // one exists, one read

  auto other = f.Make();  // another environment has its own cache
  // The loader is shared but the global object is not, so the counter starts again; a shared one
  // would give 2.
  EXPECT_EQ(other->Eval<int>("require('./app/counter').n"), 1);
  other->Dispose();
}

// The key that decides is the debug path the loader reports, not the id. Three ids give the same
// path, so the file runs for the first and the others get its exports.
TEST_F(Require, IdsTheLoaderMapsToOneFileRunItOnce) {
  // A loader that folds case, as the host's chain does.
  for (const char* id : {"app/Counter.js", "app/COUNTER.js"}) {
    f.loader->modules[id] = f.loader->modules["app/counter.js"];
    f.loader->debugPaths[id] = "app/counter.js";
  }
  EXPECT_TRUE(env->Eval<bool>("require('./app/counter') === require('./app/Counter')"));
  EXPECT_TRUE(env->Eval<bool>("require('./app/COUNTER') === require('./app/Counter.js')"));
  EXPECT_EQ(env->Eval<int>("loads"), 1);
  EXPECT_EQ(f.loader->CallsAbout("app/Counter.js").size(), 2u);  // asked once, then known by its id
}

TEST_F(Require, CyclesGiveThePartialExports) {
  // a sets fromA and requires b; b requires a again and gets the exports as they are, with fromA
  // but without late. Then b finishes, and a sets late to 2.
  env->Eval("globalThis.a = require('./app/a');");
  EXPECT_EQ(env->Eval<int>("a.b.sawA"), 1);
  EXPECT_TRUE(env->Eval<bool>("a.b.sawLate === undefined"));
  EXPECT_EQ(env->Eval<int>("a.late"), 2);
}

TEST_F(Require, MissingModuleNamesIt) {
  try {
    env->Eval("require('./app/nowhere')");
    FAIL();
  } catch (const ScriptError& e) {
    // The name is given as the script wrote it, not as it was resolved.
    EXPECT_EQ(std::string(e.what()), "Error: Cannot find module './app/nowhere'");
  }
}

TEST_F(Require, StackShowsTheLoadersDebugPathAndFailedModulesAreNotCached) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      env->Eval("require('./app/throws')");
      FAIL();
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), "Error: module failed");
      EXPECT_NE(e.stack().find("/sdcard/bundle/app/throws.js:1"), std::string::npos) << e.stack();
    }
  }
  // An exists and a read for each of the two attempts: a module that threw is looked up afresh and
  // can work later.
  EXPECT_EQ(f.loader->CallsAbout("app/throws.js").size(), 4u);
}

TEST_F(Require, ModuleSeesModuleExportsAndThisAsExports) {
  // The loader is asked only at require, so a module added after Make is found. The object literal
  // is evaluated before the assignment, while this and exports are still the first object; require
  // then returns the replacement, without before.
  f.loader->modules["app/shape.js"] =
      "exports.before = 1; module.exports = {replaced: this === exports && typeof module.id === 'string'};";
  EXPECT_TRUE(env->Eval<bool>("require('./app/shape').replaced"));
}

}  // namespace
