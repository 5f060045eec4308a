// Boot time of the whole client process against `node -e 0`, in one run: the
// client starts on a bundle whose main.js is one line that quits, with the
// intro skipped, and runs to its exit; Node.js starts, evaluates nothing and
// exits. Each repetition is one process start; the repetitions of the two
// are interleaved at random so that load from other processes falls on both
// alike, and at the end the ratio of the medians is printed. Goal: the
// client boots in at most half the time of Node.js.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 21;

// A bundle and a data folder of the benchmark's own, removed at the end.
class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("boot_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_ / "bundle");
    std::ofstream(dir_ / "bundle" / "main.js") << "Engine.Application.Quit();\n";
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  [[nodiscard]] std::vector<std::string> ClientArgs() const {
    return {HOST_CLIENT_EXECUTABLE, "--skip-intro",  "--bundle",    (dir_ / "bundle").string(), "--data",
            (dir_ / "data").string(), "--resources", HOST_RESOURCES, "--log-level",             "error"};
  }

 private:
  fs::path dir_;
};

Scratch& Files() {
  static Scratch scratch;
  return scratch;
}

// Starts the program with its output discarded and waits for it; its exit
// status, or -1 when it could not start.
int RunToExit(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Boot(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    if (RunToExit(args) != 0) {
      state.SkipWithError((args[0] + " did not exit cleanly").c_str());
      break;
    }
  }
}

void BM_Boot_Client(benchmark::State& state) { Boot(state, Files().ClientArgs()); }

void BM_Boot_Node(benchmark::State& state) {
  const std::string node = HOST_NODE_EXECUTABLE;
  if (node.empty()) {
    state.SkipWithError("node is not installed");
    return;
  }
  Boot(state, {node, "-e", "0"});
}

void Register(benchmark::internal::Benchmark* b) {
  b->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kStarts)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_Boot_Client)->Apply(Register);
BENCHMARK(BM_Boot_Node)->Apply(Register);

class BootRatio : public bench::RatioReporter {
 public:
  void PrintRatios() const override {
    const double* client = Find("BM_Boot_Client");
    const double* node = Find("BM_Boot_Node");
    if (client == nullptr || node == nullptr || *node <= 0) return;
    const double ratio = *client / *node;
    std::printf("\nclient boot / node -e 0, medians of %d starts each (goal: at most 0.50)\n  %.2f  %s\n", kStarts,
                ratio, ratio <= 0.5 ? "(meets the goal)" : "(above the goal)");
  }

 protected:
  std::optional<double> Keep(const Run& run) const override {
    if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") return std::nullopt;
    return run.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  BootRatio reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn, [] {
    // The first start stores the update script in the new data folder; the
    // first start of each program also reads it from the disk.
    (void)RunToExit(Files().ClientArgs());
    if (const std::string node = HOST_NODE_EXECUTABLE; !node.empty()) (void)RunToExit({node, "-e", "0"});
  });
}
