// Runs the real client binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/app/client_run.h"
#include "tests/net/test_server.h"

namespace {

namespace fs = std::filesystem;

using client_test::ClientRun;
using client_test::RunClient;

// Counts matches that do not overlap, as each search resumes behind the last match: "aa" is found
// twice in "aaaa". `part` must not be empty, or the search would stay at the same place and the
// loop would not end.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The constructor names the folder but does not create it; tests that need files there make it
// themselves. RunClient returns after the client has ended, so the removal does not pull the
// folder from under a running client.
class ClientTest : public ::testing::Test {
 protected:
  ~ClientTest() override { fs::remove_all(dir_); }
  fs::path dir_ = fs::temp_directory_path() / ("client_test_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// The quitting line matters beside the status: a run that merely reaches its --seconds limit can
// exit with 0 too, as the intro test below shows.
TEST_F(ClientTest, RunsTheBuiltinUpdateScriptAndQuits) {
  const ClientRun run = RunClient("--data " + (dir_ / "data").string() + " --seconds 30");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[update] host version"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[update] demo finished: quitting"), std::string::npos) << run.output;
}

// The intro is not skipped here, so the 30 seconds cover it as well as the example. The line break
// at the end of the save blob text makes sure that nothing follows the JSON.
TEST_F(ClientTest, RunsTheExampleBundle) {
  const std::string bundle = std::string(SOURCE_DIR) + "/examples/hello";
  const ClientRun run = RunClient("--data " + (dir_ / "data").string() + " --bundle " + bundle + " --seconds 30");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[hello] save blob round trip: {\"plays\":1}\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[hello] done"), std::string::npos) << run.output;
}

TEST_F(ClientTest, RunsTheSceneExample) {
  const std::string bundle = std::string(SOURCE_DIR) + "/examples/scene";
  const ClientRun run =
      RunClient("--data " + (dir_ / "data").string() + " --skip-intro --bundle " + bundle + " --seconds 30");
  EXPECT_EQ(run.status, 0) << run.output;
  // Each line is searched from the start of the output, so this proves that all of them were
  // logged but not in which order.
  for (const char* line : {"[scene] button clicked (1 click)", "[scene] guide: Goal points at Goal",
                           "[scene] Ball entered the goal", "[scene] guide: Goal gone, targets left: none",
                           "[scene] goal object destroyed", "[scene] done"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
}

TEST_F(ClientTest, RunsTheContentExampleFromItsCatalog) {
  const std::string bundle = std::string(SOURCE_DIR) + "/examples/content";
  const ClientRun run =
      RunClient("--data " + (dir_ / "data").string() + " --skip-intro --bundle " + bundle + " --seconds 30");
  EXPECT_EQ(run.status, 0) << run.output;
  // The coin count is 2^53 + 1, which a double cannot hold: passed through a plain script number
  // it would come out as 9007199254740992. The line therefore shows that the integer kept its full
  // precision on the way to the log.
  for (const char* line : {"[content] text: Welcome back, adventurer!", "[content] sprite: 8x4",
                           "[content] audio: 0.5 s, 1 channel(s) at 8000 Hz", "[content] max coins: 9007199254740993",
                           "[content] label 'ui': greeting, coin", "[content] released; the scene is loaded: false"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

// Nothing creates none.json, so the catalog cannot be opened. The run must still get to the
// built-in script's own quit, not just to the time limit.
TEST_F(ClientTest, AContentCatalogThatCannotBeReadIsLoggedAndTheGameRuns) {
  const ClientRun run = RunClient("--data " + (dir_ / "data").string() + " --catalog " + (dir_ / "none.json").string() +
                                  " --seconds 30");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("cannot read"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[update] demo finished: quitting"), std::string::npos) << run.output;
}

TEST_F(ClientTest, AnUpdateScriptThatKeepsFailingEndsTheRunWithItsMessage) {
  fs::create_directories(dir_ / "resources" / "Javascript");
  // The client is pointed at this folder through --resources, so the scenes have to stand beside
  // the failing script. Copying without the recursive option takes the files directly in the
  // folder and not its subfolders; the parent must exist already, which the line above sees to.
  fs::copy(std::string(SOURCE_DIR) + "/app/resources/scenes", dir_ / "resources" / "scenes");
  std::ofstream(dir_ / "resources" / "Javascript" / "update.js") << "throw new Error('no game today');";
  const ClientRun run = RunClient("--data " + (dir_ / "data").string() + " --resources " + (dir_ / "resources").string() +
                            " --seconds 30");
  // Status 1 marks a failed run, as against 0 for a normal end and 2 for a bad command line.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("client: unhandled failure: Error: no game today"), std::string::npos) << run.output;
}

TEST_F(ClientTest, TheIntroComesBeforeTheUpdateSceneUnlessSkipped) {
  const std::string data = " --data " + (dir_ / "data").string();
  // The intro lasts a second of clip plus the panel's 3 s of frame time.
  const ClientRun intro = RunClient(data + " --seconds 2");
  EXPECT_EQ(intro.status, 0) << intro.output;
  EXPECT_EQ(intro.output.find("[update] host version"), std::string::npos) << intro.output;
  // Three frames are enough once the intro is skipped: the boot scene takes frame 1 and the update
  // script can start on frame 2.
  const ClientRun skipped = RunClient(data + " --skip-intro --frames 3");
  EXPECT_EQ(skipped.status, 0) << skipped.output;
  EXPECT_NE(skipped.output.find("[update] host version"), std::string::npos) << skipped.output;
  EXPECT_NE(RunClient("--help").output.find("--skip-intro"), std::string::npos);
}

TEST_F(ClientTest, TheSkippedBootFrameCountsTowardTheFrameLimit) {
  // Frame 1 is the boot scene's, so the game starts on frame 2; after the
  // run's frames comes one more, in which the script host is released.
  const std::string bundle = std::string(SOURCE_DIR) + "/tests/app/bundles/frames";
  // The last frame is one more than the limit. With --frames 2 the boot scene has frame 1, the
  // game frame 2, and the release comes in frame 3; with --frames 5 it comes in frame 6.
  for (const auto& [frames, last] : {std::pair{"2", "3"}, std::pair{"5", "6"}}) {
    const ClientRun run = RunClient("--data " + (dir_ / "data").string() + " --skip-intro --bundle " + bundle +
                                    " --frames " + frames);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("started on frame 2"), std::string::npos) << run.output;
    // The line break keeps "last frame 3" from matching a longer number such as 30.
    EXPECT_NE(run.output.find(std::string("last frame ") + last + "\n"), std::string::npos) << run.output;
  }
}

TEST_F(ClientTest, FailingCallbacksAreLoggedAndTheGameRunsToItsOwnQuit) {
  const std::string bundle = std::string(SOURCE_DIR) + "/tests/app/bundles/faults";
  const ClientRun run =
      RunClient("--data " + (dir_ / "data").string() + " --bundle " + bundle + " --skip-intro --seconds 30");
  EXPECT_EQ(run.status, 0) << run.output;
  // Each failure is logged once, and the game goes on after it.
  for (const char* expected : {"Error: routine step failed", "[exception] a logged exception",
                               "Error: socket callback failed", "unhandled promise rejection: Error: stray rejection",
                               "Error: quit hook failed", "[faults] restarted", "[faults] quitting"}) {
    // An exact count catches a failure that is reported twice as well as one that is lost. The
    // restarted and quitting lines are held to the same count, so the game must go through each of
    // them once.
    EXPECT_EQ(Occurrences(run.output, expected), 1) << expected << "\n" << run.output;
  }
  // Those that reach the engine say where the script raised them.
  for (const char* expected : {"Error: routine step failed\n    at ", "Error: socket callback failed\n    at "}) {
    const auto at = run.output.find(expected);
    ASSERT_NE(at, std::string::npos) << expected << "\n" << run.output;
    // The expected text holds a line break, so the search from `at` finds the end of the message
    // line, and the character after it begins the first stack line. The 14 characters compared are
    // four spaces, "at", a space and "main.js": the topmost frame has to lie in the bundle's
    // script.
    EXPECT_EQ(run.output.compare(run.output.find('\n', at) + 1, 14, "    at main.js"), 0) << run.output.substr(at, 200);
  }
  EXPECT_EQ(run.output.find("unhandled failure"), std::string::npos) << run.output;
}

TEST_F(ClientTest, ExitsCleanlyWithFiftySocketsOpen) {
  constexpr int kSockets = 50;
  // The server is declared before the run and outlives it, so it is there when the script connects
  // and can still record closes after the client has gone.
  net_test::TestServer server;
  fs::create_directories(dir_ / "bundle");
  // Each open handler counts up and returns early until the last: the first 49 do nothing more,
  // and the 50th logs and quits. At that moment no socket has been closed by the script, so ending
  // the run has to close all 50. The array keeps the sockets reachable meanwhile.
  std::ofstream(dir_ / "bundle" / "main.js")
      << "const sockets = [];\n"
         "let opened = 0;\n"
         "for (let i = 0; i < " << kSockets << "; i++) {\n"
         "  const ws = new WebSocket();\n"
         "  ws.add_onOpen(() => {\n"
         "    if (++opened < " << kSockets << ") return;\n"
         "    Engine.Debug.Log('[sockets] all open');\n"
         "    Engine.Application.Quit();\n"
         "  });\n"
         "  ws.Connect('" << server.Url() << "');\n"
         "  sockets.push(ws);\n"
         "}\n";
  const ClientRun run = RunClient("--data " + (dir_ / "data").string() + " --bundle " + (dir_ / "bundle").string() +
                                  " --skip-intro --seconds 30");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[sockets] all open"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  // Each peer saw the client's close handshake, not a dropped connection.
  ASSERT_TRUE(server.WaitForCloses(kSockets)) << server.Closes().size() << " closes";
  // The closes are read after the wait above, because the client's exit does not mean that the
  // server has handled every one. None of them is expected to carry a status code.
  for (const auto& close : server.Closes()) EXPECT_FALSE(close.has_code);
}

// The script holds the frame loop, so the limit cannot take effect between frames and has to
// interrupt the script itself. Unlike a run that reaches its limit normally, this one fails with
// status 1.
TEST_F(ClientTest, AScriptStuckPastTheLimitIsStoppedAndTheRunFails) {
  const std::string bundle = std::string(SOURCE_DIR) + "/tests/app/bundles/stuck";
  const ClientRun run =
      RunClient("--data " + (dir_ / "data").string() + " --bundle " + bundle + " --skip-intro --seconds 1");
  EXPECT_EQ(run.status, 1) << run.output;
  // The stack line shows that the stop landed inside the running function. It is matched up to the
  // line number, leaving the column open, since the column depends on where in the loop the stop
  // falls.
  EXPECT_NE(run.output.find("script stopped: the run is past its --seconds/--frames limit\n    at spin (main.js:3:"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("client: unhandled failure: a script ran past the run's limits and was stopped"),
            std::string::npos)
      << run.output;
}

TEST_F(ClientTest, AWorkerUsingEngineObjectsWhileTheMainThreadChurnsThemIsRefusedAndTheGameRuns) {
  const std::string bundle = std::string(SOURCE_DIR) + "/tests/app/bundles/worker_engine";
  const ClientRun run =
      RunClient("--data " + (dir_ / "data").string() + " --skip-intro --bundle " + bundle + " --seconds 30");
  // Under a sanitizer build a report changes the client's exit status, so this check covers memory
  // errors or races between the two threads as well as the script's own result.
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("engine calls refused"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[worker-engine] done"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("unexpected"), std::string::npos) << run.output;
}

TEST_F(ClientTest, ABrokenSceneEndsTheRunNamingItsFileAndObject) {
  // In order: two objects that are each other's parent, an unknown component beside a known one,
  // an update scene without its Update component, JSON cut off in the middle, and a boot scene
  // without its Onload component.
  const struct {
    const char* file;
    const char* scene;
    const char* expected;  // in the client's last words, beside the file
  } cases[] = {
      {"Update.json", R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})", "parent cycle"},
      {"Update.json", R"({"objects": [{"id": "update", "components": [{"type": "Update"}, {"type": "Nope"}]}]})",
       "object 'update': unknown component type 'Nope'"},
      {"Update.json", R"({"objects": [{"id": "update", "components": [{"type": "Text"}]}]})",
       "has no 'Update' component"},
      {"Update.json", R"({"objects": [)", "parse error"},
      {"Boot.json", R"({"objects": [{"id": "boot"}]})", "has no 'Onload' component"},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh copy of the resources, so one broken scene cannot cause the
    // next failure. Without this, the Boot.json case would still carry the truncated Update.json
    // of the case before it.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "resources");
    fs::copy(std::string(SOURCE_DIR) + "/app/resources", dir_ / "resources", fs::copy_options::recursive);
    const fs::path scene = dir_ / "resources" / "scenes" / c.file;
    // Opening the stream truncates the copied scene, and the temporary closes at the end of the
    // statement, before the client reads the file.
    std::ofstream(scene) << c.scene;
    const ClientRun run = RunClient("--data " + (dir_ / "data").string() + " --resources " +
                                    (dir_ / "resources").string() + " --skip-intro --seconds 30");
    EXPECT_EQ(run.status, 1) << c.expected << "\n" << run.output;
    // Both searches below begin at the last "client: " message, so a file name or error text
    // logged earlier does not count. The final message itself has to name the scene file and the
    // reason.
    const auto last = run.output.rfind("client: ");
    ASSERT_NE(last, std::string::npos) << run.output;
    EXPECT_NE(run.output.find(scene.string(), last), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.expected, last), std::string::npos) << run.output;
  }
}

TEST_F(ClientTest, BadOptionsExit2AndHelpListsTheExitCodes) {
  // One case each for a bad option value, a bundle folder that does not exist, a negative count
  // and an unknown option. All must give 2, which scripts can tell from the 1 of a run that
  // started and failed.
  for (const char* bad : {"--log-level loud", "--bundle /no/such/folder", "--frames -1", "--no-such-option"}) {
    EXPECT_EQ(RunClient(bad).status, 2) << bad;
  }
  const ClientRun help = RunClient("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Exit codes: 0 "), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("2 a bad command line"), std::string::npos) << help.output;
}

}  // namespace
