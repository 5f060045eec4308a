// A static Java method with two arguments, called through the interop layer
// (the class by name, the overload chosen from the host values) and through
// raw JNI with the class and method id looked up once, in one run. Goal: the
// layer takes at most twice the raw call's time.

#include <benchmark/benchmark.h>
#include <jni.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/android/java_object.h"
#include "platform/android/jvm.h"

namespace {

constexpr const char* kClass = "bench.Sums";

void BM_StaticCall_Layer(benchmark::State& state) {
  const android::AndroidJavaClass sums(kClass);
  std::int32_t i = 0;
  for (auto _ : state) {
    const android::JavaValue sum = sums.CallStatic("add", {android::JavaValue::Int(i), android::JavaValue::Int(2)});
    benchmark::DoNotOptimize(sum.l);
    ++i;
  }
}

void BM_StaticCall_Raw(benchmark::State& state) {
  JNIEnv* env = android::Jvm::Env();
  const jclass sums = env->FindClass("bench/Sums");
  const jmethodID add = sums ? env->GetStaticMethodID(sums, "add", "(II)I") : nullptr;
  if (!add) {
    env->ExceptionClear();
    state.SkipWithError("bench.Sums.add not found");
    return;
  }
  jint i = 0;
  for (auto _ : state) {
    const jint sum = env->CallStaticIntMethod(sums, add, i, 2);
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      state.SkipWithError("Java threw");
      break;
    }
    benchmark::DoNotOptimize(sum);
    ++i;
  }
  env->DeleteLocalRef(sums);
}

// The fastest of several repetitions, interleaved at random with the other
// side's, keeps the ratio steady on a busy machine.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_StaticCall_Raw)->Repetitions(10)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_StaticCall_Layer)->Repetitions(10)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);

class InteropRatios : public bench::RatioReporter {
 public:
  void PrintRatios() const override {
    const double* raw = Find("BM_StaticCall_Raw");
    const double* layer = Find("BM_StaticCall_Layer");
    if (raw == nullptr || layer == nullptr) return;
    std::printf("static call: the layer takes %.2fx the raw JNI call's time (goal: at most 2x)\n", *layer / *raw);
  }

 protected:
  std::optional<double> Keep(const Run& run) const override {
    if (run.aggregate_name != "min") return std::nullopt;
    return run.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  android::Jvm::Configure({INTEROP_BENCH_JAR, {}});
  InteropRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn, [] { android::Jvm::Env(); });
}
