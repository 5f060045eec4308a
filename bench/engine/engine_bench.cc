// Large scenes beside the JSON library that reads them, in one run:
//   LoadChain vs ParseChain   a scene file of 100,000 objects in one parent
//                             chain, registered (parsed and checked) and
//                             loaded, against parsing its text alone. Goal:
//                             the load well under a second, at most 10x the
//                             parse.
//   DestroyScene10k/100k      10,000 or 100,000 objects, each with a running
//                             routine, ended by one scene load; the time per
//                             object at 100,000 against 10,000 shows whether
//                             it grows with the scene (goal: at most 2x; a
//                             cost that grows with the scene would be 10x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/ratio_reporter.h"
#include "platform/engine/engine.h"

namespace {

using nlohmann::json;

constexpr int kChain = 100'000;

const std::string& ChainText() {
  static const std::string text = [] {
    json objects = json::array();
    for (int i = 0; i < kChain; ++i) {
      json o = {{"id", "o" + std::to_string(i)}};
      if (i > 0) o["parent"] = "o" + std::to_string(i - 1);
      objects.push_back(std::move(o));
    }
    return json{{"objects", std::move(objects)}}.dump();
  }();
  return text;
}

void BM_ParseChain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(ChainText()));
}
BENCHMARK(BM_ParseChain)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::Fastest);

void BM_LoadChain(benchmark::State& state) {
  for (auto _ : state) {
    auto e = std::make_unique<engine::Engine>();
    e->Scenes().RegisterSceneJson("Chain", json::parse(ChainText()));
    e->Scenes().LoadScene("Chain");
    e->Step();
    state.PauseTiming();  // the engine's own ending is not the load
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadChain)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::Fastest);

class Runner : public engine::Component {
 public:
  void Awake() override {
    StartRoutine(engine::MakeRoutine([](engine::YieldInstruction& y) {
      y = engine::YieldInstruction::NextFrame();
      return true;
    }));
  }
};

template <int n>
void DestroyScene(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    e->Types().Register<Runner>("Runner");
    e->Scenes().RegisterScene("Full", [](engine::Engine& en) {
      for (int i = 0; i < n; ++i) en.CreateGameObject("o")->AddComponent<Runner>();
    });
    e->Scenes().RegisterScene("Empty", [](engine::Engine&) {});
    e->Scenes().LoadScene("Full");
    e->Step();
    e->Scenes().LoadScene("Empty");
    state.ResumeTiming();
    e->Step();
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_DestroyScene10k(benchmark::State& state) { DestroyScene<10'000>(state); }
void BM_DestroyScene100k(benchmark::State& state) { DestroyScene<100'000>(state); }
BENCHMARK(BM_DestroyScene10k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::Fastest);
BENCHMARK(BM_DestroyScene100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::Fastest);

class SceneRatios : public bench::FastestRatios {
 public:
  void PrintRatios() const override {
    const double* load = Find("BM_LoadChain");
    const double* parse = Find("BM_ParseChain");
    if (load && parse) {
      std::printf("loading a 100,000-object chain takes %.0f ms, %.2fx parsing its file (goal: at most 10x)\n", *load,
                  *load / *parse);
    }
    const double* small = Find("BM_DestroyScene10k");
    const double* large = Find("BM_DestroyScene100k");
    if (small && large) {
      std::printf("destroying a scene costs %.2fx per object at 100,000 objects as at 10,000 (goal: at most 2x)\n",
                  (*large / 100'000) / (*small / 10'000));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  SceneRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOff);
}
