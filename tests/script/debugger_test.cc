// The script debugger against a real DevTools client over loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <regex>
#include <set>
#include <thread>

#include "platform/script/debugger_urls.h"

#include "tests/script/devtools_client.h"
#include "tests/script/test_support.h"

namespace {

using nlohmann::json;
using script_test::DevToolsClient;
using script_test::Fixture;
using script_test::HttpGet;

std::uint16_t PortOf(const std::string& wsUrl) {
  std::smatch m;
  const std::regex re(R"(ws://127\.0\.0\.1:(\d+)/)");
  if (!std::regex_search(wsUrl, m, re)) return 0;
  return static_cast<std::uint16_t>(std::stoi(m[1]));
}

class DebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.loader->modules["lib/mod.js"] =
        "// a module with a breakpoint\n"
        "let total = 0;\n"
        "for (let i = 1; i <= 3; i++) total += i;\n"
        "exports.value = total;\n";
    // With port 0 the debugger still opens, but on a port known only from the URL, so it is read
    // back here.
    env = f.Make(0);
    url = env->DebuggerUrl();
    ASSERT_FALSE(url.empty());
  }
  void TearDown() override {
    // Some tests dispose the environment themselves, so it is disposed here only if that has not
    // happened.
    if (!env->IsDisposed()) env->Dispose();
  }
  // Given to the client as its idle step, so the environment keeps running on this thread while
  // the test waits for a reply. Waits on another thread leave it out, since the environment is
  // then busy inside Eval.
  std::function<void()> Ticking() {
    return [this] { env->Tick(); };
  }

  // Declared before env so that it is destroyed after it; the environment uses the fixture's
  // loader and log.
  Fixture f;
  std::shared_ptr<script::JsEnv> env;
  std::string url;
};

TEST_F(DebuggerTest, DiscoveryListsTheEnvironmentForLocalClientsOnly) {
  const std::uint16_t port = PortOf(url);
  for (const char* target : {"/json", "/json/list"}) {
    // This call blocks the test thread and nothing ticks the environment meanwhile, so discovery
    // has to be answered without its help.
    const auto [status, body] = HttpGet(port, target);
    ASSERT_EQ(status, 200) << target;
    const json list = json::parse(body);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["webSocketDebuggerUrl"], url);
    EXPECT_EQ(list[0]["type"], "node");
    EXPECT_EQ(list[0]["title"], "script environment");
  }
  const auto [status, body] = HttpGet(port, "/json/version");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(json::parse(body)["Protocol-Version"], "1.3");
  // The protocol descriptor, as clients that build their commands from it ask.
  const auto [protocolStatus, protocol] = HttpGet(port, "/json/protocol");
  ASSERT_EQ(protocolStatus, 200);
  const json descriptor = json::parse(protocol);
  std::set<std::string> domains;
  for (const auto& d : descriptor["domains"]) domains.insert(d["domain"].get<std::string>());
  for (const char* name : {"Runtime", "Debugger", "Profiler"}) EXPECT_TRUE(domains.count(name)) << name;
  EXPECT_EQ(HttpGet(port, "/nothing").first, 404);
  // A page that rebound its own name to this machine is refused.
  EXPECT_EQ(HttpGet(port, "/json/list", "attacker.example").first, 403);
  EXPECT_TRUE(f.log.Contains(script::LogLevel::Info, url));
}

TEST_F(DebuggerTest, EvaluatesInTheEnvironment) {
  env->Eval("globalThis.answer = 6 * 7;");
  DevToolsClient client(url);
  const auto reply = client.Call("Runtime.evaluate", {{"expression", "answer + 1"}, {"returnByValue", true}}, Ticking());
  ASSERT_TRUE(reply) << "no answer to Runtime.evaluate";
  // The outer result is the protocol's answer and the inner one the evaluated value: 6 * 7 + 1 =
  // 43.
  EXPECT_EQ((*reply)["result"]["result"]["value"], 43);
}

TEST_F(DebuggerTest, BreakpointByModulePathPausesAndResumes) {
  DevToolsClient client(url);
  ASSERT_TRUE(client.Call("Debugger.enable", json::object(), Ticking()));
  // The module is not loaded yet, so the breakpoint waits on its URL and takes hold when the
  // require below compiles it.
  const auto set = client.Call("Debugger.setBreakpointByUrl", {{"url", "lib/mod.js"}, {"lineNumber", 2}}, Ticking());
  ASSERT_TRUE(set && (*set).contains("result")) << (set ? set->dump() : "no answer");

  // While paused, this thread is held inside Eval: the client runs elsewhere.
  std::promise<json> paused;
  std::thread driver([&] {
    auto event = client.Event("Debugger.paused");
    // The promise is set even when no event came, with a null value, so the get below cannot block
    // for good.
    paused.set_value(event ? *event : json());
    if (event) {
      // The paused script answers evaluations on its frame.
      const std::string frame = (*event)["params"]["callFrames"][0]["callFrameId"];
      auto value = client.Call("Debugger.evaluateOnCallFrame", {{"callFrameId", frame}, {"expression", "total"}});
      // Resume goes out after the evaluation is answered, because a call frame id is valid only
      // during its pause.
      if (value) client.Send("Debugger.resume");
    }
  });
  const double value = env->Eval<double>("require('./lib/mod').value");
  // The join comes before the first assertion that can leave the test, since destroying a thread
  // that is still joinable ends the process.
  driver.join();
  EXPECT_EQ(value, 6);
  const json event = paused.get_future().get();
  ASSERT_FALSE(event.is_null()) << "never paused";
  const json& top = event["params"]["callFrames"][0];
  const std::string scriptId = top["location"]["scriptId"];
  // The scriptParsed event arrived before the pause. The driver's wait passed over it but left it
  // queued, so it can still be found here by script id.
  const auto parsed = client.WaitFor([&](const json& m) {
    return m.value("method", "") == "Debugger.scriptParsed" && m["params"]["scriptId"] == scriptId;
  });
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["params"]["url"], "lib/mod.js");
  EXPECT_EQ(top["location"]["lineNumber"], 2);
  EXPECT_EQ(event["params"]["reason"], "other");
}

TEST_F(DebuggerTest, ConsoleReachesTheClientAndTheLog) {
  DevToolsClient client(url);
  // Runtime events are sent only to a session that has enabled the domain, so this has to come
  // first.
  ASSERT_TRUE(client.Call("Runtime.enable", json::object(), Ticking()));
  env->Eval("console.warn('low fuel', 3)");
  const auto event = client.Event("Runtime.consoleAPICalled", Ticking());
  ASSERT_TRUE(event);
  // The protocol calls console.warn's type "warning". It carries the arguments separately, while
  // the log joins them with a space.
  EXPECT_EQ((*event)["params"]["type"], "warning");
  EXPECT_EQ((*event)["params"]["args"][0]["value"], "low fuel");
  EXPECT_TRUE(f.log.Contains(script::LogLevel::Warning, "low fuel 3"));
}

TEST_F(DebuggerTest, ScriptErrorsReachTheClient) {
  DevToolsClient client(url);
  ASSERT_TRUE(client.Call("Runtime.enable", json::object(), Ticking()));
  // The host still gets its exception; the event to the client comes in addition to it.
  EXPECT_THROW(env->Eval("throw new Error('boom')"), script::ScriptError);
  const auto event = client.Event("Runtime.exceptionThrown", Ticking());
  ASSERT_TRUE(event);
  EXPECT_NE((*event)["params"]["exceptionDetails"]["text"].get<std::string>().find("boom"), std::string::npos)
      << event->dump();
}

TEST_F(DebuggerTest, APortInUseIsLoggedAndTheEnvironmentRuns) {
  Fixture other;
  // The first environment holds this port, so the second cannot listen there. It must still be
  // created, with an empty debugger URL, and run scripts.
  auto second = other.Make(PortOf(url));
  EXPECT_TRUE(second->DebuggerUrl().empty());
  EXPECT_TRUE(other.log.Contains(script::LogLevel::Warning, "script debugger not opened"));
  EXPECT_EQ(second->Eval<double>("1 + 1"), 2);
  second->Dispose();
  Fixture badPort;
  // 70000 is above 65535, the highest TCP port, and is reported as such instead of being cut down
  // to 16 bits.
  auto third = badPort.Make(70000);
  EXPECT_TRUE(badPort.log.Contains(script::LogLevel::Warning, "70000 is not a TCP port"));
  third->Dispose();
}

TEST_F(DebuggerTest, AClientThatVanishesWhilePausedLetsTheScriptRunOn) {
  auto client = std::make_unique<DevToolsClient>(url);
  ASSERT_TRUE(client->Call("Debugger.enable", json::object(), Ticking()));
  ASSERT_TRUE(client->Call("Debugger.setBreakpointByUrl", {{"url", "lib/mod.js"}, {"lineNumber", 3}}, Ticking()));
  std::thread driver([&] {
    // The client leaves without sending a resume, so only the server noticing the lost connection
    // can let the Eval below return.
    if (client->Event("Debugger.paused")) client->Close();
  });
  EXPECT_EQ(env->Eval<double>("require('./lib/mod').value"), 6);
  driver.join();
  EXPECT_TRUE(f.log.Contains(script::LogLevel::Info, "a client detached"));
}

TEST_F(DebuggerTest, DisposalWithASessionAttachedClosesIt) {
  DevToolsClient client(url);
  ASSERT_TRUE(client.Call("Runtime.enable", json::object(), Ticking()));
  env->Dispose();
  // No tick is passed, as the environment is already disposed; the close has to reach the client
  // from the disposal alone.
  EXPECT_TRUE(client.WaitFor([](const json& m) { return m.contains("closed"); }));
  // The listener is gone too, so the connection fails and HttpGet throws.
  EXPECT_THROW(HttpGet(PortOf(url), "/json"), std::exception);
}

TEST(ScriptUrls, FilesByTheirEncodedUrlsTheOthersByNamesOfTheirOwn) {
  using Kind = script::ModuleSource::Kind;
  const struct {
    Kind kind;
    const char* file;
    const char* debugpath;
    const char* url;  // "" : the debug path is the URL
  } cases[] = {
      {Kind::kFile, "/game/main.js", "main.js", "file:///game/main.js"},
      {Kind::kFile, "/my game/#1/50%/\xc3\xa9t\xc3\xa9.js", "a.js", "file:///my%20game/%231/50%25/%C3%A9t%C3%A9.js"},
      {Kind::kMemory, "", "app/update.js", "memory:app/update.js"},
      {Kind::kBuiltin, "", "bridge/require.js", "builtin:bridge/require.js"},
      {Kind::kUnnamed, "", "lib/mod.js", ""},
  };
  script::ScriptUrls urls;
  for (const auto& c : cases) {
    urls.Note(c.debugpath, {c.kind, c.file});
    // Path separators stay as they are while spaces, '#', '%' and non-ASCII bytes are
    // percent-encoded, so "50%" becomes "50%25". An unnamed module has no URL of its own, which
    // the empty default stands for.
    EXPECT_EQ(urls.UrlOf(c.debugpath).value_or(""), c.url) << c.debugpath;
  }
  // A name whose module now comes from elsewhere takes the new name.
  urls.Note("main.js", {Kind::kMemory, {}});
  EXPECT_EQ(urls.UrlOf("main.js").value_or(""), "memory:main.js");
}

TEST(DebuggerWait, AWaitWithAnEndGivesUpThenAndSaysSo) {
  Fixture f;
  script::EnvOptions options{f.clock.fn(), f.log.sink()};
  options.waitForDebugger = true;
  // The end is a point in time, not a duration, so the 300 ms start here, before the environment
  // is constructed.
  options.debuggerWaitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  int expired = 0;
  options.debuggerWaitExpired = [&] { ++expired; };
  auto env = std::make_shared<script::JsEnv>(f.loader, 0, options);
  // The wait takes place inside the constructor, so the callback has already run, exactly once,
  // when it returns.
  EXPECT_EQ(expired, 1);
  EXPECT_TRUE(f.log.Contains(script::LogLevel::Warning, "no debugger attached in time"));
  EXPECT_EQ(env->Eval<double>("2 + 3"), 5);
  env->Dispose();
}

TEST(DebuggerWait, CreationWaitsUntilAClientLetsTheScriptsRun) {
  Fixture f;
  // Atomic because the owner thread writes it while this thread reads it.
  std::atomic<bool> created{false};
  std::promise<double> result;
  // The constructor blocks until a client releases it, so the environment is created, used and
  // disposed on a thread of its own.
  std::thread owner([&] {
    script::EnvOptions options{f.clock.fn(), f.log.sink()};
    options.waitForDebugger = true;
    auto env = std::make_shared<script::JsEnv>(f.loader, 0, options);
    created = true;
    result.set_value(env->Eval<double>("2 + 3"));
    env->Dispose();
  });
  std::string url;
  // The environment does not exist for this thread yet, so the log is the only source of the URL.
  // It is polled for at most about 5 seconds (1000 times 5 ms).
  for (int i = 0; i < 1000 && url.empty(); ++i) {
    for (const auto& [level, message] : f.log.entries()) {
      const auto at = message.find("waiting for a script debugger to attach on ");
      // 43 is the length of the phrase searched for, trailing space included; the two have to
      // change together.
      if (at != std::string::npos) url = message.substr(at + 43);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(url.empty());
  {
    // However the checks go, the client ends and so releases the waiting thread.
    DevToolsClient client(url);
    EXPECT_TRUE(client.Call("Runtime.enable"));
    // Commands are answered during the wait, but enabling a domain does not end it; only the
    // message sent next does.
    EXPECT_FALSE(created);
    client.Send("Runtime.runIfWaitingForDebugger");
    auto done = result.get_future();
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) EXPECT_EQ(done.get(), 5);
    else ADD_FAILURE() << "the scripts did not run after runIfWaitingForDebugger";
  }
  // Joined after the client's scope has closed, so a failed check above cannot leave the owner
  // waiting here for good.
  owner.join();
  EXPECT_TRUE(created);
}

}  // namespace
