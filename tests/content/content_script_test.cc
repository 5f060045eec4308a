// Runs the content suites of tests/scripts/content in the real main
// environment of a JsManager, with the game catalog served by a loopback
// HTTP server and a local catalog of many locations (see ManyCatalog)
// loaded into the engine's content system first.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "src/boot/content_system.h"
#include "tests/content/game_catalog.h"
#include "tests/scripts/suite_runner.h"

namespace {

namespace fs = std::filesystem;

// A local catalog: 150,000 inline numbers under "many", 3,000 local files
// under "many-files", locations naming a device ("zero") and a folder
// ("folder") where a file belongs, and one whose id is made of the
// configuration's placeholders ("configured").
std::string ManyCatalog(const fs::path& folder) {
  constexpr int kNumbers = 150000;
  constexpr int kFiles = 3000;
  std::ofstream(folder / "note.txt") << "a note";
  std::ofstream(folder / "note-1024-2-2-true-true.txt") << "configured";
  nlohmann::json locations = nlohmann::json::array();
  for (int i = 0; i < kNumbers; ++i) {
    locations.push_back({{"key", "n" + std::to_string(i)}, {"labels", {"many"}}, {"kind", "Int64"}, {"value", i}});
  }
  for (int i = 0; i < kFiles; ++i) {
    locations.push_back({{"key", "f" + std::to_string(i)}, {"labels", {"many-files"}}, {"kind", "TextAsset"}, {"id", "note.txt"}});
  }
  locations.push_back({{"key", "zero"}, {"kind", "TextAsset"}, {"id", "/dev/zero"}});
  locations.push_back({{"key", "folder"}, {"kind", "TextAsset"}, {"id", folder.string()}});
  locations.push_back({{"key", "configured"},
                       {"kind", "TextAsset"},
                       {"id",
                        "note-{KeyConfig.RSAKeyLength}-{ChannelConfig.Env}-{ChannelConfig.AntiAddiction}-"
                        "{URLConfig.socketUsed}-{URLConfig.CCDUsed}.txt"}});
  const fs::path path = folder / "many.json";
  std::ofstream(path) << nlohmann::json{{"id", "many"}, {"locations", locations}}.dump();
  return path.string();
}

class ContentScriptSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(ContentScriptSuite, Passes) {
  content_test::HttpTestServer server;
  const auto game = content_test::ServeGameCatalog(server);
  script_test::HostSuiteOptions options;
  options.prepare = [&game](engine::Engine& engine) {
    (void)ContentSystem(engine).LoadCatalog(game.url);
    (void)ContentSystem(engine).LoadCatalog(ManyCatalog(engine.DataPath()));
  };
  options.realTime = true;
  options.timeout = std::chrono::seconds(60);
  script_test::RunHostSuite(GetParam(), options);
}

INSTANTIATE_TEST_SUITE_P(Content, ContentScriptSuite, ::testing::ValuesIn(script_test::SuiteFiles({"content"})),
                         script_test::SuiteTestName);

}  // namespace
