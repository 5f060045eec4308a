// Runs the content suites of tests/scripts/content in the real main
// environment of a JsManager, with the game catalog served by a loopback
// HTTP server and loaded into the engine's content system first.
#include "src/boot/content_system.h"
#include "tests/content/game_catalog.h"
#include "tests/scripts/suite_runner.h"

namespace {

class ContentScriptSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(ContentScriptSuite, Passes) {
  content_test::HttpTestServer server;
  const auto game = content_test::ServeGameCatalog(server);
  script_test::HostSuiteOptions options;
  options.prepare = [&game](engine::Engine& engine) { (void)ContentSystem(engine).LoadCatalog(game.url); };
  options.realTime = true;
  script_test::RunHostSuite(GetParam(), options);
}

INSTANTIATE_TEST_SUITE_P(Content, ContentScriptSuite, ::testing::ValuesIn(script_test::SuiteFiles({"content"})),
                         script_test::SuiteTestName);

}  // namespace
