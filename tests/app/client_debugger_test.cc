// The script debugger of the real client binary, through a DevTools client.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "tests/app/client_run.h"
#include "tests/script/devtools_client.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using script_test::DevToolsClient;
using script_test::HttpGet;
using Clock = std::chrono::steady_clock;
using client_test::RunningClient;

const std::regex kWaitingAt(R"(waiting for a script debugger to attach on (ws://127\.0\.0\.1:\d+/[0-9a-f-]+))");

std::uint16_t PortOf(const std::string& wsUrl) {
  std::smatch m;
  if (!std::regex_search(wsUrl, m, std::regex(R"(127\.0\.0\.1:(\d+)/)"))) return 0;
  return static_cast<std::uint16_t>(std::stoi(m[1]));
}

// The process id and test name in the folder's name keep tests that run side by side apart. Each
// test's client is a local of the test body and its destructor waits for the process, so the
// folder is removed after the client has ended.
class ClientDebuggerTest : public ::testing::Test {
 protected:
  ~ClientDebuggerTest() override { fs::remove_all(dir_); }
  void SetUp() override { fs::create_directories(dir_ / "bundle"); }
  std::string DataArg() const { return "--data " + (dir_ / "data").string(); }

  fs::path dir_ = fs::temp_directory_path() / ("client_debugger_test_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ClientDebuggerTest, AWaitForADebuggerThatNeverComesEndsAtTheRunsLimit) {
  const auto start = Clock::now();
  RunningClient client(DataArg() + " --skip-intro --seconds 2 --debug-port 0 --debug-wait");
  EXPECT_FALSE(client.Await(kWaitingAt).empty()) << client.Output();
  // Wait also joins the thread that reads the pipe, so the output searched below is complete.
  const int status = client.Wait();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_EQ(status, 1) << client.Output();
  EXPECT_NE(client.Output().find("client: no script debugger let the scripts run within the run's --seconds/--frames "
                                 "limit"),
            std::string::npos)
      << client.Output();
  // The limit plus start-up and the frame the wait held, far from a hang.
  EXPECT_LT(took, 12.0) << client.Output();
}

// A DevTools client with default options asks for the protocol descriptor,
// sets a breakpoint by the absolute file:// URL of the bundle's main.js, and
// lets the scripts run; the breakpoint binds and pauses there.
TEST_F(ClientDebuggerTest, ABreakpointByTheFileUrlOfTheBundlesMainBindsAndPauses) {
  // The temporary stream closes at the end of the statement, so the script is on disk before the
  // client starts. The loop makes total 1 + 2 + 3 = 6 before the log line runs.
  std::ofstream(dir_ / "bundle" / "main.js") << "let total = 0;\n"
                                                "for (let i = 1; i <= 3; i++) total += i;\n"
                                                "Engine.Debug.Log('[debugged] total ' + total);\n"
                                                "Engine.Application.Quit();\n";
  // canonical needs an existing file, so this follows the write. It also resolves symbolic links
  // in the temporary path; the URL must equal the one the client reports for the script.
  const std::string mainUrl = "file://" + fs::canonical(dir_ / "bundle" / "main.js").string();
  RunningClient client(DataArg() + " --skip-intro --seconds 60 --debug-port 0 --debug-wait --bundle " +
                       (dir_ / "bundle").string());
  const std::string ws = client.Await(kWaitingAt);
  ASSERT_FALSE(ws.empty()) << client.Output();

  const auto [status, body] = HttpGet(PortOf(ws), "/json/protocol");
  ASSERT_EQ(status, 200) << body;
  // With exceptions off, malformed JSON gives a discarded value that contains nothing, so the next
  // check fails and prints the body instead of throwing.
  const json protocol = json::parse(body, nullptr, false);
  ASSERT_TRUE(protocol.contains("domains")) << body.substr(0, 200);
  std::set<std::string> domains;
  for (const auto& d : protocol["domains"]) domains.insert(d.value("domain", ""));
  for (const char* name : {"Runtime", "Debugger"}) EXPECT_TRUE(domains.count(name)) << name;
  // Every command the test sends below is one the descriptor lists.
  for (const auto& d : protocol["domains"]) {
    if (d["domain"] != "Debugger") continue;
    std::set<std::string> commands;
    for (const auto& c : d["commands"]) commands.insert(c["name"]);
    EXPECT_TRUE(commands.count("setBreakpointByUrl"));
  }

  DevToolsClient devtools(ws);
  ASSERT_TRUE(devtools.opened());
  ASSERT_TRUE(devtools.Call("Debugger.enable"));
  // Protocol line numbers count from 0, so 2 is the third line, the Log call. The breakpoint is
  // set while the scripts are still held; set after the release, it could come too late for a
  // script this short.
  const auto set = devtools.Call("Debugger.setBreakpointByUrl", {{"url", mainUrl}, {"lineNumber", 2}});
  ASSERT_TRUE(set && set->contains("result")) << (set ? set->dump() : "no answer");
  const std::string breakpoint = (*set)["result"]["breakpointId"];
  devtools.Send("Runtime.runIfWaitingForDebugger");

  const auto paused = devtools.Event("Debugger.paused");
  ASSERT_TRUE(paused) << client.Output();
  EXPECT_EQ((*paused)["params"]["hitBreakpoints"], json::array({breakpoint}));
  // This refers into the paused event, which must stay alive as long as top is used below.
  const json& top = (*paused)["params"]["callFrames"][0];
  EXPECT_EQ(top["location"]["lineNumber"], 2);
  const auto total = devtools.Call("Debugger.evaluateOnCallFrame",
                                   {{"callFrameId", top["callFrameId"]}, {"expression", "total"}});
  ASSERT_TRUE(total);
  // The outer result is the protocol's answer, the inner one the evaluated value. It is already 6
  // because the pause comes after the loop and before the Log call.
  EXPECT_EQ((*total)["result"]["result"]["value"], 6);

  // Modules from disk by file URL; in-memory and built-in ones by names of their own.
  std::map<std::string, std::string> urlOf;  // script id -> URL
  // Collects the scripts announced so far and ends once 100 ms pass without another such event.
  while (auto parsed = devtools.WaitFor(
             [](const json& m) { return m.value("method", "") == "Debugger.scriptParsed"; }, {},
             std::chrono::milliseconds(100))) {
    urlOf[(*parsed)["params"]["scriptId"]] = (*parsed)["params"]["url"];
  }
  // An id that was not announced would give an empty URL here, which fails the comparison.
  EXPECT_EQ(urlOf[top["location"]["scriptId"]], mainUrl);
  std::set<std::string> urls;
  for (const auto& [id, url] : urlOf) urls.insert(url);
  for (const char* url : {"memory:app/update.js", "builtin:bridge/require.js"}) EXPECT_TRUE(urls.count(url)) << url;

  // The script is still paused before its Log and Quit calls; without the resume it could not
  // reach its own quit.
  devtools.Send("Debugger.resume");
  EXPECT_EQ(client.Wait(), 0) << client.Output();
  const std::string output = client.Output();
  EXPECT_NE(output.find("[debugged] total 6"), std::string::npos) << output;
}

}  // namespace
