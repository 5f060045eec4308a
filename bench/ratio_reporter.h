#pragma once
// What the benchmark programs that set a helper beside the library it calls
// have in common: a console reporter that keeps one number per benchmark, so
// the program can print how each helper run fares against its raw twin, and
// the main() that runs everything through it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Prints each run as the console does and keeps, per benchmark function, the
// number Keep() picks from its runs; PrintRatios() reports on them at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (const std::optional<double> value = Keep(run)) kept_[run.run_name.function_name] = *value;
    }
  }

  virtual void PrintRatios() const = 0;

 protected:
  // The number to remember of this run, if it is one to remember.
  virtual std::optional<double> Keep(const Run& run) const = 0;

  const std::map<std::string, double>& kept() const { return kept_; }
  // The number kept for a benchmark, or null when it did not run.
  const double* Find(const std::string& function_name) const {
    const auto it = kept_.find(function_name);
    return it == kept_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, double> kept_;
};

// The fastest of a benchmark's repetitions, as its "min" statistic:
//   BENCHMARK(fn)->Repetitions(12)->ComputeStatistics("min", bench::Fastest)
inline double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// A reporter that keeps each benchmark's fastest repetition (its "min").
class FastestRatios : public RatioReporter {
 protected:
  std::optional<double> Keep(const Run& run) const override {
    if (run.aggregate_name != "min") return std::nullopt;
    return run.GetAdjustedRealTime();
  }
};

enum class Interleave { kOff, kOn };

// Parses the command line, calls `prepare` (registrations, inputs to build
// before any timing), runs the benchmarks through `reporter` and prints its
// ratios. With Interleave::kOn the repetitions of all benchmarks are shuffled
// together, so a busy machine slows both sides of a pair alike; the flag goes
// first, so one given on the command line still wins.
inline int RunWithRatios(int argc, char** argv, RatioReporter& reporter, Interleave interleave,
                         const std::function<void()>& prepare = {}) {
  std::vector<char*> args(argv, argv + argc);
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  if (interleave == Interleave::kOn) args.insert(args.begin() + 1, interleaving);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (prepare) prepare();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
