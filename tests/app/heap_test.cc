// Scripts that fill their heap, through the real client: the script is
// stopped with a RangeError that the log shows, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/app/client_run.h"

namespace {

namespace fs = std::filesystem;

using client_test::RunClient;

struct Hoard {
  const char* name;
  const char* where;  // "main" or "worker"
  const char* loop;   // the statement that fills the heap
};

// One push of 160 MB at a time (one object far larger than the room the
// guard gives), and a plain array grown element by element.
constexpr Hoard kHoards[] = {
    {"LargeArraysInMain", "main", "for (;;) keep.push(new Array(2e7).fill(0.5));"},
    {"LargeArraysInAWorker", "worker", "for (;;) keep.push(new Array(2e7).fill(0.5));"},
    {"OneGrowingArrayInAWorker", "worker", "for (;;) keep.push(0.5);"},
};

void PrintTo(const Hoard& hoard, std::ostream* os) { *os << hoard.name; }

class HeapTest : public ::testing::TestWithParam<Hoard> {
 protected:
  ~HeapTest() override { fs::remove_all(dir_); }
  fs::path dir_ = fs::temp_directory_path() / ("heap_test_" + std::to_string(::getpid()));
};

TEST_P(HeapTest, TheScriptIsStoppedWithARangeErrorAndTheGameGoesOn) {
  const Hoard& hoard = GetParam();
  const fs::path bundle = dir_ / "bundle";
  fs::create_directories(bundle / "common");
  fs::copy_file(fs::path(SOURCE_DIR) / "examples/workers/common/jsworker.js", bundle / "common/jsworker.js");
  const std::string fill = std::string("const keep = [];\n") + hoard.loop + "\n";
  std::ofstream(bundle / "hoard.js") << fill;
  std::ofstream main(bundle / "main.js");
  // Once the stop has landed, the main environment still makes and keeps objects.
  main << "const goOn = () => {\n"
          "  const after = new Array(1e6).fill(1).reduce((a, b) => a + b, 0);\n"
          "  Engine.Debug.Log(`[heap] the game goes on: ${after}`);\n"
          "  Engine.Application.Quit();\n"
          "};\n";
  if (std::string(hoard.where) == "main") {
    main << "setTimeout(() => {\n" << fill << "}, 10);\nsetTimeout(goOn, 100);\n";
  } else {
    main << "const worker = JsWorker.New(JsManager.Instance.Loader, 'hoard');\n"
            "const poll = setInterval(() => {\n"
            "  if (worker.IsAlive) return;\n"
            "  clearInterval(poll);\n"
            "  goOn();\n"
            "}, 100);\n";
  }
  main.close();

  const client_test::ClientRun run = RunClient("--data " + (dir_ / "data").string() + " --bundle " + bundle.string() +
                            " --skip-intro --seconds 60");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("RangeError: out of memory: the script heap reached its limit of "), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("[heap] the game goes on: 1000000"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Fatal"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Hoards, HeapTest, ::testing::ValuesIn(kHoards),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
