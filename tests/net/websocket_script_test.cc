// Runs tests/scripts/net/websocket_loopback.js in the real main environment
// (an engine on a stepped clock and a fresh JsManager), with the loopback
// test server's URL in globalThis.__loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/script/js_env_eval.h"
#include "src/script_host/js_manager.h"
#include "tests/net/test_certs.h"
#include "tests/net/test_server.h"
#include "tests/scripts/folder_loader.h"

namespace {

namespace fs = std::filesystem;

TEST(WebSocketScript, LoopbackSuitePasses) {
  net_test::TestServer server;
  net_test::TestServer self_signed(net_test::TestServer::Options{
      net_test::TestServer::Mode::kWebSocket, net_test::MakeSelfSigned({"DNS:localhost"}), "127.0.0.1"});
  std::vector<std::string> errors;
  {
    engine::Engine engine;
    engine.Log().AddMainThreadListener([&](const std::string& c, const std::string& s, engine::LogType t) {
      if (t == engine::LogType::Exception || t == engine::LogType::Error) errors.push_back(c + " " + s);
    });
    auto host = SingletonMono<JsManager>::GetInstance();
    ASSERT_TRUE(host->JsEnv());
    host->Loader()->AddLoader(std::make_shared<script_test::FolderLoader>(fs::path(HOST_SOURCE_DIR) / "tests/scripts"), 0);
    auto& env = *host->JsEnv();
    env.Eval("globalThis.__loopback = {url: '" + server.Url() + "', selfSigned: '" +
             self_signed.Url("/", "localhost") + "'};");
    env.Eval("globalThis.__suite = require('./lib/run')(require('./net/websocket_loopback'));");
    // Frames are stepped as fast as the loopback I/O allows; a real-time
    // bound keeps a hung suite from hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!env.Eval<bool>("__suite.finished") && std::chrono::steady_clock::now() < deadline) {
      engine.Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(env.Eval<bool>("__suite.finished")) << "the suite did not finish";
    EXPECT_GT(env.Eval<int>("__suite.count"), 0);
    EXPECT_EQ(env.Eval<std::string>("__suite.failures.join('\\n\\n')"), "");
    // Let the sockets the suite left behind finish before the environment goes.
    env.Eval("globalThis.__suite = undefined;");
    ASSERT_TRUE(server.WaitForIdle());
    for (int i = 0; i < 50; ++i) {
      engine.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SingletonMono<JsManager>::ReleaseInstance();
    engine.Step();
  }
  for (const auto& e : errors) ADD_FAILURE() << "logged: " << e;
}

}  // namespace
