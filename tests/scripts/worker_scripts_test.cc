// Runs the script-level tests of the script workers in the real main
// environment of a JsManager, over the loader chain scripts pass to
// JsWorker.New: this folder first, then the workers example bundle (whose
// common/jsWorker and worker modules are the fixture). The worker threads
// run in real time while the main side steps its frames, so the runner
// steps a millisecond apart within a bounded real time.
#include "tests/scripts/suite_runner.h"

namespace {

class WorkerScriptSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(WorkerScriptSuite, Passes) {
  script_test::HostSuiteOptions options;
  options.loaderFolders = {WORKERS_EXAMPLE_DIR};
  options.realTime = true;
  options.timeout = std::chrono::seconds(90);
  script_test::RunHostSuite(GetParam(), options);
}

INSTANTIATE_TEST_SUITE_P(Workers, WorkerScriptSuite, ::testing::ValuesIn(script_test::SuiteFiles({"worker"})),
                         script_test::SuiteTestName);

}  // namespace
