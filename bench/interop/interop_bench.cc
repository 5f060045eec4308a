// A static Java method with two arguments, called through the interop layer
// (the class by name, the overload chosen from the host values) and through
// raw JNI with the class and method id looked up once, in one run. Goal: the
// layer takes at most 1.3x the raw call's time.
//
// With the stand-in store SDK on the class path, also MirsaAntiAddiction.GetUser
// from a script (a class handle, getUser and the user record's four texts),
// beside the same Java calls made through raw JNI with cached ids. Goal: under
// 1.5 us a call.

#include <benchmark/benchmark.h>
#include <jni.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/android/java_object.h"
#include "platform/android/jvm.h"
#ifdef TARVOLM_SDK_STANDIN_JAR
#include "platform/script/bind.h"
#include "platform/script/default_loader.h"
#include "platform/base/utf16.h"
#include "src/store/mirsa_anti_addiction.h"
#endif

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

#ifdef TARVOLM_SDK_STANDIN_JAR
constexpr int kUsersPerRun = 1000;

// The stand-in SDK records every call it receives for the tests to read
// back; a real SDK keeps no such list. Emptied after each 1,000 calls, on
// every side alike, so that the list's growth is not what is measured.
class StandinRecorder {
 public:
  StandinRecorder() {
    JNIEnv* env = android::Jvm::Env();
    recorder_ = env->FindClass("com/k5027/union/tarvolm/Recorder");
    clear_ = recorder_ ? env->GetStaticMethodID(recorder_, "clear", "()V") : nullptr;
    if (!clear_) env->ExceptionClear();
  }
  void Clear() const {
    if (!clear_) return;
    JNIEnv* env = android::Jvm::Env();
    env->CallStaticVoidMethod(recorder_, clear_);
    env->ExceptionClear();
  }

 private:
  jclass recorder_ = nullptr;
  jmethodID clear_ = nullptr;
};

void BM_GetUser_Script(benchmark::State& state) {
  script::JsEnv env(std::make_shared<script::DefaultLoader>());
  env.Eval("function users(n) { let last; for (let i = 0; i < n; i++) last = MirsaAntiAddiction.GetUser(); return last; }",
           "bench");
  const StandinRecorder recorder;
  const std::string run = "users(" + std::to_string(kUsersPerRun) + ").getNick()";
  for (auto _ : state) {
    env.Eval(run, "run");
    recorder.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kUsersPerRun);
}

// The driver alone, from C++: what of the script's time is the interop's.
void BM_GetUser_Driver(benchmark::State& state) {
  const StandinRecorder recorder;
  for (auto _ : state) {
    for (int i = 0; i < kUsersPerRun; ++i) benchmark::DoNotOptimize(MirsaAntiAddiction::GetUser());
    recorder.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kUsersPerRun);
}

// The same Java calls through raw JNI: getUser, then the four getters, each
// text read as the interop reads it (its UTF-16 units, then UTF-8).
void BM_GetUser_Raw(benchmark::State& state) {
  JNIEnv* env = android::Jvm::Env();
  const jclass sdk = env->FindClass("com/k5027/union/tarvolm/UnionTarvolmSDK");
  const jclass userClass = env->FindClass("com/k5027/union/tarvolm/UnionTarvolmUser");
  const jmethodID getUser =
      sdk ? env->GetStaticMethodID(sdk, "getUser", "()Lcom/k5027/union/tarvolm/UnionTarvolmUser;") : nullptr;
  jmethodID getters[4] = {};
  const char* names[4] = {"getUserId", "getNick", "getType", "getAccessToken"};
  for (int k = 0; k < 4 && userClass; ++k) getters[k] = env->GetMethodID(userClass, names[k], "()Ljava/lang/String;");
  if (!getUser || !getters[3]) {
    env->ExceptionClear();
    state.SkipWithError("the stand-in SDK is not on the class path");
    return;
  }
  const StandinRecorder recorder;
  std::u16string units;
  for (auto _ : state) {
    for (int i = 0; i < kUsersPerRun; ++i) {
      const jobject user = env->CallStaticObjectMethod(sdk, getUser);
      for (const jmethodID getter : getters) {
        const auto text = static_cast<jstring>(env->CallObjectMethod(user, getter));
        if (env->ExceptionCheck()) break;
        const jsize n = env->GetStringLength(text);
        units.resize(static_cast<std::size_t>(n));
        env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(units.data()));
        benchmark::DoNotOptimize(base::Utf8FromUtf16(units));
        env->DeleteLocalRef(text);
      }
      env->DeleteLocalRef(user);
    }
    recorder.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kUsersPerRun);
}
#endif

// The fastest of several repetitions, interleaved at random with the other
// side's, keeps the ratio steady on a busy machine.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_StaticCall_Raw)->Repetitions(10)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_StaticCall_Layer)->Repetitions(10)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
#ifdef TARVOLM_SDK_STANDIN_JAR
BENCHMARK(BM_GetUser_Raw)->Repetitions(5)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetUser_Driver)->Repetitions(5)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetUser_Script)->Repetitions(5)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
#endif

#ifdef TARVOLM_SDK_STANDIN_JAR
constexpr int kUsersPerRunValue = kUsersPerRun;
#else
constexpr int kUsersPerRunValue = 1;
#endif

class InteropRatios : public bench::RatioReporter {
 public:
  void PrintRatios() const override {
    const double* raw = Find("BM_StaticCall_Raw");
    const double* layer = Find("BM_StaticCall_Layer");
    if (raw == nullptr || layer == nullptr) return;
    std::printf("static call: the layer takes %.2fx the raw JNI call's time (goal: at most 1.3x)\n", *layer / *raw);
    const double* userRaw = Find("BM_GetUser_Raw");
    const double* userScript = Find("BM_GetUser_Script");
    if (userRaw == nullptr || userScript == nullptr) return;
    const double perCall = *userScript / 1000 / kUsersPerRunValue;
    std::printf("GetUser from a script: %.2f us a call (goal: under 1.5 us), %.2fx its Java calls through raw JNI\n",
                perCall, *userScript / *userRaw);
    if (const double* driver = Find("BM_GetUser_Driver")) {
      std::printf("  of which the driver from C++: %.2f us (%.2fx raw JNI)\n", *driver / 1000 / kUsersPerRunValue,
                  *driver / *userRaw);
    }
  }

 protected:
  std::optional<double> Keep(const Run& run) const override {
    if (run.aggregate_name != "min") return std::nullopt;
    return run.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef TARVOLM_SDK_STANDIN_JAR
  android::Jvm::Configure({std::string(INTEROP_BENCH_JAR) + ":" + TARVOLM_SDK_STANDIN_JAR, {}});
#else
  android::Jvm::Configure({INTEROP_BENCH_JAR, {}});
#endif
  InteropRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn, [] { android::Jvm::Env(); });
}
