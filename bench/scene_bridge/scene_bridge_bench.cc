// The proxies' cost beside the bridge's own callback calls, in one run:
//   Proxies vs DirectCalls   1,000 scene objects, each with an "Update" proxy
//                            whose script callback counts, stepped for 1,000
//                            frames; against the same scene stepped with the
//                            same 1,000 script callbacks called straight from
//                            C++ by the frame's Update hook. The proxies
//                            should cost at most 1.25x.
//   BareLoop                 the 1,000 callbacks called 1,000 times in a plain
//                            loop, no frames: what the engine's frame costs on top.
//   Registration             Proxy("Update", f) on 1,000 hubs (items/s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/engine/engine.h"
#include "platform/script/bind.h"
#include "platform/script/default_loader.h"
#include "src/scene_bridge/components.h"

namespace {

// The setup script repeats this count as a literal 1000, so the two must change together or the
// items/s figures go wrong.
constexpr int kObjects = 1000;
constexpr int kFrames = 1000;

// One scene and script environment for all the benchmarks. Between runs the hubs carry no proxies,
// so whoever calls ArmProxies must call DisarmProxies before returning.
class Bench {
 public:
  Bench() : env_(std::make_shared<script::DefaultLoader>()) {
    RegisterSceneBridgeComponents(engine_.Types());
    script::RegisterBoundCallbackShapes(env_);
    env_.Eval(
        "globalThis.counter = 0;"
        "globalThis.callbacks = [];"
        "globalThis.hubs = [];"
        "for (let i = 0; i < 1000; i++) {"
        "  const f = () => { counter++; };"
        "  callbacks.push(f);"
        "  hubs.push(new Engine.GameObject('o' + i).AddComponent(JsProxy));"
        "}");
    // These wrap the very closures the proxies are given, so both sides of the ratio run the same
    // script code.
    direct_ = env_.Eval<std::vector<std::function<void()>>>("callbacks");
    engine_.Step(1);
  }
  // Runs before the members are destroyed, so the environment is disposed while the engine and the
  // callbacks in direct_ still exist.
  ~Bench() { env_.Dispose(); }

  void ArmProxies() {
    env_.Eval("hubs.forEach((h, i) => h.Proxy('Update', callbacks[i]));");
    engine_.Step(1);  // the proxies start
  }
  void DisarmProxies() {
    // The hubs themselves stay in the script's array and are armed again by the next run.
    env_.Eval("for (const h of hubs) h.Dispose(true);");
    engine_.Step(1);
  }
  engine::Engine& engine() { return engine_; }
  script::JsEnv& env() { return env_; }
  const std::vector<std::function<void()>>& direct() const { return direct_; }

 private:
  engine::Engine engine_;
  script::JsEnv env_;
  std::vector<std::function<void()>> direct_;
};

// Built by the first benchmark that asks for it, ahead of its timing loop, so the setup is not
// measured.
Bench& Shared() {
  static Bench bench;
  return bench;
}

void BM_Proxies(benchmark::State& state) {
  Bench& b = Shared();
  b.ArmProxies();
  // One iteration is 1,000 frames of 1,000 callbacks, hence 1,000,000 items.
  for (auto _ : state) b.engine().Step(kFrames);
  state.SetItemsProcessed(state.iterations() * kFrames * kObjects);
  b.DisarmProxies();
}
BENCHMARK(BM_Proxies)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::Fastest);

void BM_DirectCalls(benchmark::State& state) {
  Bench& b = Shared();
  const auto hook = b.engine().AddFrameHook(engine::FramePhase::Update, [&b] {
    for (const auto& f : b.direct()) f();
  });
  for (auto _ : state) b.engine().Step(kFrames);
  // A hook left behind would make the next run call every callback twice a frame, and would add
  // its calls to the frames of BM_Proxies too.
  b.engine().RemoveFrameHook(hook);
  state.SetItemsProcessed(state.iterations() * kFrames * kObjects);
}
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::Fastest);

void BM_BareLoop(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      for (const auto& f : b.direct()) f();
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames * kObjects);
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::Fastest);

void BM_Registration(benchmark::State& state) {
  Bench& b = Shared();
  // Evaluated once, outside the loop, so that compiling the script text is not timed.
  auto run = b.env().Eval<std::function<void()>>("() => { for (const h of hubs) h.Proxy('Update', callbacks[0]); }");
  for (auto _ : state) {
    run();
    // Keeps disposal and the engine step out of the time. The disposal itself is needed, or each
    // iteration would register on hubs that still hold the previous proxies.
    state.PauseTiming();
    b.DisarmProxies();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Registration)->Repetitions(5)->ComputeStatistics("min", bench::Fastest);

class ProxyRatios : public bench::FastestRatios {
 public:
  void PrintRatios() const override {
    const double* proxies = Find("BM_Proxies");
    const double* direct = Find("BM_DirectCalls");
    const double* bare = Find("BM_BareLoop");
    // Either may be null when a command-line filter leaves a benchmark out. Both times cover the
    // same number of callbacks in the same unit, so they divide directly: 50 ms against 40 ms
    // prints 1.25x.
    if (proxies && direct) {
      std::printf("Update proxies cost %.2fx the direct callback calls in frames (goal: at most 1.25x)\n",
                  *proxies / *direct);
    }
    if (proxies && bare) std::printf("Update proxies cost %.2fx the bare callback loop\n", *proxies / *bare);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ProxyRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn);
}
