// Script workers from the host side: the module reads they hand to the main
// thread, their caches across restarts, start refusals, the quit hook, the
// byte conversions of JsWorker.Package and a loader chain disposed under a
// worker. The worker threads run in real time; the main side steps frames
// until a condition holds, within a bounded real time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/script/js_env.h"
#include "src/script_host/js_manager.h"
#include "src/script_host/js_worker.h"
#include "tests/scripts/folder_loader.h"

namespace {

using Package = JsWorker::Package;

// The example bundle's modules and the bridge's built-ins, with an extra
// in-memory module set, counting what it is asked and on which thread.
class CountingLoader : public script::ILoader {
 public:
  CountingLoader() : folder_(WORKERS_EXAMPLE_DIR, true) {}

  void Add(const std::string& path, std::string text) {
    std::lock_guard lock(mu_);
    extra_[path] = std::move(text);
  }
  void FailOn(std::string path) {
    std::lock_guard lock(mu_);
    failOn_ = std::move(path);
  }

  bool FileExists(const std::string& path) override {
    Count(path);
    if (Extra(path)) return true;
    return folder_.FileExists(path);
  }
  std::optional<std::string> ReadFile(const std::string& path, std::string& debugpath) override {
    Count(path);
    if (auto text = Extra(path)) {
      debugpath = "mem:" + path;
      return text;
    }
    return folder_.ReadFile(path, debugpath);
  }

  int asked() const {
    std::lock_guard lock(mu_);
    return asked_;
  }
  int askedFor(const std::string& path) const {
    std::lock_guard lock(mu_);
    const auto it = perPath_.find(path);
    return it == perPath_.end() ? 0 : it->second;
  }
  bool offMainThread() const { return offMain_.load(); }

 private:
  void Count(const std::string& path) {
    if (std::this_thread::get_id() != JsWorker::MAIN_THREAD_ID()) offMain_.store(true);
    std::lock_guard lock(mu_);
    ++asked_;
    ++perPath_[path];
    if (path == failOn_) throw std::runtime_error("the loader broke on " + path);
  }
  std::optional<std::string> Extra(const std::string& path) {
    std::lock_guard lock(mu_);
    const auto it = extra_.find(path);
    return it == extra_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }

  script_test::FolderLoader folder_;
  mutable std::mutex mu_;
  std::map<std::string, std::string> extra_;
  std::map<std::string, int> perPath_;
  std::string failOn_;
  int asked_ = 0;
  std::atomic<bool> offMain_{false};
};

class JsWorkerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& w : workers_) w->Dispose();
    engine_.Step();
  }

  // A worker over a chain holding `loader` (the chain lower-cases paths, as the game's does).
  std::shared_ptr<JsWorker> Make(const std::shared_ptr<script::ILoader>& loader, const std::string& path = "") {
    auto chain = std::dynamic_pointer_cast<JsManager::PackageLoader>(loader);
    if (!chain) {
      chain = std::make_shared<JsManager::PackageLoader>();
      chain->AddLoader(loader, 0);
    }
    auto w = JsWorker::New(chain, path);
    workers_.push_back(w);
    return w;
  }

  // Steps main frames until `done`, for at most 20 s of real time.
  bool StepUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine_.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Collects worker-to-main messages by name.
  void Collect(JsWorker& w) {
    w.set_mainOnMessage([this](std::string name, std::shared_ptr<Package> data) -> std::shared_ptr<Package> {
      std::lock_guard lock(mu_);
      received_.emplace_back(name, data ? data->value() : script::Any());
      return nullptr;
    });
  }
  bool Received(const std::string& name) {
    std::lock_guard lock(mu_);
    for (const auto& [n, v] : received_) {
      if (n == name) return true;
    }
    return false;
  }
  script::Any Value(const std::string& name) {
    std::lock_guard lock(mu_);
    for (const auto& [n, v] : received_) {
      if (n == name) return v;
    }
    return {};
  }
  bool Logged(const std::string& part) {
    std::lock_guard lock(mu_);
    for (const auto& line : log_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  engine::Engine engine_;
  std::mutex mu_;
  std::vector<std::pair<std::string, script::Any>> received_;
  std::vector<std::string> log_;
  std::vector<std::shared_ptr<JsWorker>> workers_;
  engine::Logger::ListenerId listener_ = engine_.Log().AddMainThreadListener(
      [this](const std::string& c, const std::string& s, engine::LogType) {
        std::lock_guard lock(mu_);
        log_.push_back(c + "\n" + s);
      });
};

TEST_F(JsWorkerTest, ModuleReadsCrossToTheMainThreadOnceAcrossRestarts) {
  auto loader = std::make_shared<CountingLoader>();
  loader->Add("worker/entry.js", "require('./dep'); globalWorker.post('started', null);");
  loader->Add("worker/dep.js", "module.exports = 1;");
  auto w = Make(loader, "worker/entry");
  Collect(*w);
  ASSERT_TRUE(StepUntil([&] { return Received("started"); }));
  EXPECT_FALSE(loader->offMainThread());
  const int firstRun = loader->asked();
  EXPECT_GT(firstRun, 4);  // bootstrap modules, common/jsWorker, the entry and its dependency
  const int perModule = loader->askedFor("worker/dep.js");
  EXPECT_GT(perModule, 0);
  w->Dispose();
  EXPECT_FALSE(w->IsWorkerAlive());
  EXPECT_FALSE(w->JsEnv());

  // A second start finds every path of the first run in the worker's caches.
  received_.clear();
  w->Startup("worker/entry");
  Collect(*w);
  ASSERT_TRUE(StepUntil([&] { return Received("started"); }));
  EXPECT_EQ(loader->asked(), firstRun);
  // A new module still crosses, once.
  loader->Add("worker/late.js", "globalWorker.post('late', 7);");
  w->Eval("require('./worker/late'); require('./worker/late');");
  ASSERT_TRUE(StepUntil([&] { return Received("late"); }));
  EXPECT_EQ(loader->askedFor("worker/late.js"), perModule);  // required twice, asked as often as a module once
  EXPECT_EQ(Value("late").AsNumber(), 7);
  EXPECT_FALSE(loader->offMainThread());
}

TEST_F(JsWorkerTest, AFailingWrappedLoaderAnswersNotFoundAndReachesTheFrame) {
  auto loader = std::make_shared<CountingLoader>();
  loader->Add("worker/entry.js", "globalWorker.post('started', null);");
  auto w = Make(loader, "worker/entry");
  Collect(*w);
  ASSERT_TRUE(StepUntil([&] { return Received("started"); }));
  loader->FailOn("worker/broken.js");
  w->Eval(
      "let seen; try { require('./worker/broken'); seen = 'loaded'; } catch (e) { seen = String(e.message); }"
      "globalWorker.post('broken', seen);");
  ASSERT_TRUE(StepUntil([&] { return Received("broken"); }));
  EXPECT_NE(Value("broken").AsString().find("broken"), std::string::npos) << Value("broken").AsString();
  EXPECT_TRUE(Logged("the loader broke on worker/broken.js"));
}

TEST_F(JsWorkerTest, StartRefusalsInOrder) {
  auto loader = std::make_shared<CountingLoader>();
  // Not made by New: no worker loader.
  auto bare = engine_.CreateGameObject("bare")->AddComponent<JsWorker>();
  try {
    bare->Startup("x");
    FAIL() << "started without a loader";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Thread cannot start working, loader is null!");
  }
  bare->SetEnabled(false);
  try {
    bare->Startup("x");  // the loader is tested before the enabled flag
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Thread cannot start working, loader is null!");
  }
  bare->SetEnabled(true);
  engine_.Step();  // its first frame: it disables itself
  EXPECT_FALSE(bare->IsEnabled());
  EXPECT_TRUE(Logged("instance cannot working, loader is null"));

  loader->Add("worker/entry.js", "globalWorker.post('started', null);");
  auto w = Make(loader, "worker/entry");
  w->SetEnabled(false);
  try {
    w->Startup("worker/entry");  // running is tested first
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Thread is running, cannot start repeatedly!");
  }
  w->Dispose();
  try {
    w->Startup("worker/entry");
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Thread cannot start working, main thread is disable");
  }
  EXPECT_FALSE(w->IsWorkerAlive());
}

TEST_F(JsWorkerTest, AFailingQuitHookIsLoggedAndTheEnvironmentStillEnds) {
  auto loader = std::make_shared<CountingLoader>();
  loader->Add("worker/entry.js",
              "globalThis.globalListener = {quit: {invoke() {"
              "  setTimeout(() => globalWorker.post('ticked', null), 0);"
              "  throw new Error('quit hook broke');"
              "}}};"
              "globalWorker.post('started', null);");
  auto w = Make(loader, "worker/entry");
  Collect(*w);
  ASSERT_TRUE(StepUntil([&] { return Received("started"); }));
  std::weak_ptr<script::JsEnv> env = w->JsEnv();
  w->Dispose();
  EXPECT_TRUE(env.expired());
  Collect(*w);  // Dispose dropped the handler; what the last tick queued is still there
  ASSERT_TRUE(StepUntil([&] { return Received("ticked") && Logged("quit hook broke"); }));
  EXPECT_TRUE(Logged("ScriptError"));  // the full description: kind, message, stack
}

// Ending steps that never return on their own: Dispose stops them after its
// grace time, says so once, and the environment still ends.
TEST_F(JsWorkerTest, EndingStepsThatNeverReturnAreStoppedWithinTwoSeconds) {
  const struct {
    const char* what;
    const char* entry;
  } cases[] = {
      {"a quit hook that loops", "globalThis.globalListener = {quit: {invoke() { for (;;) {} }}};"},
      {"a quit hook that loops in a finally",
       "globalThis.globalListener = {quit: {invoke() { try { for (;;) {} } finally { for (;;) {} } }}};"},
      {"a last tick that loops",
       "globalThis.globalListener = {quit: {invoke() { setTimeout(() => { for (;;) {} }, 0); }}};"},
      {"a loop that also spins its hook",
       "globalThis.globalListener = {quit: {invoke() { for (;;) {} }}};"
       "setTimeout(() => { for (;;) {} }, 50);"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto loader = std::make_shared<CountingLoader>();
    loader->Add("worker/entry.js", std::string(c.entry) + "globalWorker.post('started', null);");
    auto w = Make(loader, "worker/entry");
    Collect(*w);
    ASSERT_TRUE(StepUntil([&] { return Received("started"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the worker is in its loop by now
    std::weak_ptr<script::JsEnv> env = w->JsEnv();
    const auto t0 = std::chrono::steady_clock::now();
    w->Dispose();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_TRUE(env.expired());
    EXPECT_FALSE(w->IsWorkerAlive());
    ASSERT_TRUE(StepUntil([&] { return Logged("ran past 500 ms of Dispose and were stopped"); }));
    {
      std::lock_guard lock(mu_);
      log_.clear();
      received_.clear();
    }
  }
}

// The entry path is handed to require as a value: quotes and backslashes in
// it name a module and never become code.
TEST_F(JsWorkerTest, TheEntryPathIsAValueNotCode) {
  const std::string path = "worker/a\"b\\c'); globalthis.injected = 1; ('";
  auto loader = std::make_shared<CountingLoader>();
  loader->Add(path + ".js", "globalWorker.post('started', typeof globalThis.injected);");
  auto w = Make(loader, path);
  Collect(*w);
  ASSERT_TRUE(StepUntil([&] { return Received("started"); }));
  EXPECT_EQ(Value("started").AsString(), "undefined");
}

TEST_F(JsWorkerTest, ADisposedChainAnswersNotFound) {
  auto chain = std::make_shared<JsManager::PackageLoader>();
  auto loader = std::make_shared<CountingLoader>();
  loader->Add("worker/entry.js", "globalWorker.post('started', null);");
  chain->AddLoader(loader, 0);
  auto w = Make(chain, "worker/entry");
  Collect(*w);
  ASSERT_TRUE(StepUntil([&] { return Received("started"); }));
  chain->Dispose();  // as the main host does at a restart
  w->Eval(
      "let seen; try { require('./worker/gone'); seen = 'loaded'; } catch (e) { seen = 'not found'; }"
      "globalWorker.post('gone', seen);");
  ASSERT_TRUE(StepUntil([&] { return Received("gone"); }));
  EXPECT_EQ(Value("gone").AsString(), "not found");
  EXPECT_TRUE(w->IsWorkerAlive());
}

TEST_F(JsWorkerTest, AHostRestartLeavesTheWorkerRunning) {
  auto host = SingletonMono<JsManager>::GetInstance();
  auto loader = std::make_shared<CountingLoader>();
  loader->Add("worker/entry.js", "globalWorker.post('started', null);");
  host->Loader()->AddLoader(loader, 0);
  auto w = Make(host->Loader(), "worker/entry");
  Collect(*w);
  ASSERT_TRUE(StepUntil([&] { return Received("started"); }));
  SingletonMono<JsManager>::ReleaseInstance();  // disposes its environment and its chain
  engine_.Step();
  EXPECT_TRUE(w->IsWorkerAlive());
  const auto host_object = w->GetGameObject();
  ASSERT_TRUE(host_object);
  EXPECT_TRUE(host_object->IsAlive());
  // The worker still holds the disposed chain, which no longer finds anything.
  w->Eval(
      "let seen; try { require('./worker/after'); seen = 'loaded'; } catch (e) { seen = 'not found'; }"
      "globalWorker.post('after', seen);");
  ASSERT_TRUE(StepUntil([&] { return Received("after"); }));
  EXPECT_EQ(Value("after").AsString(), "not found");
  // A scene load keeps the worker's host object.
  engine_.Scenes().RegisterScene("Next", [](engine::Engine&) {});
  engine_.Scenes().LoadScene("Next");
  engine_.Step();
  EXPECT_TRUE(host_object->IsAlive());
  EXPECT_TRUE(w->IsWorkerAlive());
}

TEST(JsWorkerPackage, ByteConversions) {
  EXPECT_EQ(Package::ToBytes(nullptr), nullptr);
  EXPECT_EQ(Package::ToArrayBuffer(nullptr), nullptr);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  auto buffer = Package::ToArrayBuffer(bytes);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->Bytes, bytes);  // shared, not copied
  EXPECT_EQ(buffer->Count, 10);
  buffer->Count = 4;  // a buffer over a longer array: only its bytes are copied
  const auto copy = Package::ToBytes(buffer);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, bytes);
  EXPECT_EQ(*copy, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

}  // namespace
