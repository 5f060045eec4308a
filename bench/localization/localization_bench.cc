// Language and UIGradient beside plain loops over the same engine data:
//  - a periodic check of 10,000 bound text targets (nothing to rewrite)
//    against a loop that only reads each element's text, its first
//    character (goal: at most 1.5x), and against one reading only its length
//    (a lower bound);
//  - Add of a map of 1,000 identifiers with 10,000 targets listed, per call;
//  - ModifyMesh on a 10,000-quad mesh in each mode against a loop writing
//    the same colours into a plain vertex array (goal: at most 1.5x).
// Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "src/localization/language.h"
#include "src/localization/ui_gradient.h"

namespace {

constexpr int kTargets = 10000;
constexpr int kKeys = 1000;
constexpr int kQuads = 10000;

std::string Key(int i) { return "#KEY" + std::to_string(i % kKeys) + "#"; }

struct Scene {
  engine::Engine engine;
  std::vector<std::shared_ptr<engine::Text>> texts;
  std::shared_ptr<Language> language;
  Language::TextTable table;
  std::shared_ptr<UIGradient> gradient;
  engine::VertexHelper quads;

  Scene() {
    for (int i = 0; i < kKeys; ++i) table.pairs.emplace_back(Key(i), "localized text number " + std::to_string(i));
    Language::Add(table);
    auto canvas = engine.CreateGameObject("Canvas");
    for (int i = 0; i < kTargets; ++i) {
      auto text = engine.CreateGameObject("Label", canvas)->AddComponent<engine::Text>();
      text->SetText(Key(i));
      texts.push_back(text);
    }
    auto holder = engine.CreateGameObject("Localization");
    language = holder->AddComponent<Language>([this](Language& l) { l.targetTxts = texts; });
    engine.Step();  // binds every target
    gradient = engine.CreateGameObject("Banner")->AddComponent<UIGradient>();
    gradient->gradient()->SetKeys({{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.5f}, {{0, 0, 1, 1}, 1}}, {{0.5f, 0}, {1, 1}});
    gradient->offset = 0.1f;
    for (int q = 0; q < kQuads; ++q) {
      const float x = static_cast<float>(q % 100) * 10, y = static_cast<float>(q / 100) * 10;
      for (const auto& [dx, dy] : {std::pair{0.f, 0.f}, {0.f, 10.f}, {10.f, 10.f}, {10.f, 0.f}}) {
        engine::UIVertex v;
        v.position = {x + dx, y + dy, 0};
        v.uv0 = {dx / 10, dy / 10};
        quads.AddVert(v);
      }
      quads.AddTriangle(q * 4, q * 4 + 1, q * 4 + 2);
      quads.AddTriangle(q * 4 + 2, q * 4 + 3, q * 4);
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_Check_Language(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.language->CheckUpdater();
  state.SetItemsProcessed(state.iterations() * kTargets);
}

// Reads only each text's length: the element and nothing behind it.
void BM_Check_Plain(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (const auto& text : s.texts) benchmark::DoNotOptimize(text->GetText().size());
  }
  state.SetItemsProcessed(state.iterations() * kTargets);
}

// Reads each text's first character: touches the text itself, as the
// check's comparison would, not only the element.
void BM_Check_First(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (const auto& text : s.texts) benchmark::DoNotOptimize(text->GetText().front());
  }
}

void BM_AddMap(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) Language::Add(s.table);
}

enum Mode { kHorizontal, kVertical, kMiddle };
constexpr const char* kModeNames[] = {"horizontal", "vertical", "middle"};

void Configure(UIGradient& g, Mode mode) {
  g.gradientType = mode == kHorizontal ? UIGradient::Type::Horizontal : UIGradient::Type::Vertical;
  g.middle = mode == kMiddle;
}

void BM_Gradient_Effect(benchmark::State& state, Mode mode) {
  Scene& s = TheScene();
  Configure(*s.gradient, mode);
  engine::VertexHelper vh = s.quads;
  for (auto _ : state) {
    if (mode == kMiddle) {  // the split replaces the mesh: start each run from the quads
      state.PauseTiming();
      vh = s.quads;
      state.ResumeTiming();
    }
    s.gradient->ModifyMesh(vh);
  }
}

// The same colours written by hand into a plain array of the same vertices
// (for the middle variant: the same split vertices and indices).
void BM_Gradient_Plain(benchmark::State& state, Mode mode) {
  Scene& s = TheScene();
  const engine::Gradient& gradient = *s.gradient->gradient();
  const float offset = s.gradient->offset;
  engine::Mesh source;
  s.quads.FillMesh(source);
  std::vector<engine::UIVertex> vertices = source.vertices;
  std::vector<engine::UIVertex> split;
  std::vector<int> indices;
  for (auto _ : state) {
    if (mode == kMiddle) {
      // As on the effect's side: each run starts from a fresh copy of the quads.
      state.PauseTiming();
      vertices = source.vertices;
      state.ResumeTiming();
      const engine::Color32 top = engine::ToColor32(gradient.Evaluate(-offset));
      const engine::Color32 centre = engine::ToColor32(gradient.Evaluate(0.5f - offset));
      const engine::Color32 bottom = engine::ToColor32(gradient.Evaluate(1 - offset));
      const std::size_t quads = vertices.size() / 4;
      split.resize(quads * 6);
      indices.resize(quads * 12);
      for (std::size_t q = 0; q < quads; ++q) {
        const engine::UIVertex* c = vertices.data() + q * 4;
        engine::UIVertex* out = split.data() + q * 6;
        out[0] = c[0];
        out[1] = c[1];
        out[3] = c[2];
        out[4] = c[3];
        for (const auto& [m, a, b] : {std::tuple{2, 1, 2}, std::tuple{5, 0, 3}}) {
          out[m].position = (c[a].position + c[b].position) / 2;
          out[m].uv0 = (c[a].uv0 + c[b].uv0) / 2;
          out[m].normal = c[0].normal;
          out[m].tangent = c[0].tangent;
          out[m].uv1 = out[m].uv2 = out[m].uv3 = {};
          out[m].color = centre;
        }
        out[0].color = out[1].color = top;
        out[3].color = out[4].color = bottom;
        int* index = indices.data() + q * 12;
        const int k = static_cast<int>(q * 6);
        for (const int d : {0, 1, 2, 0, 2, 5, 2, 3, 4, 2, 4, 5}) *index++ = k + d;
      }
      benchmark::DoNotOptimize(split.data());
      benchmark::DoNotOptimize(indices.data());
    } else {
      const bool horizontal = mode == kHorizontal;
      float min = horizontal ? vertices[0].position.x : vertices[0].position.y, max = min;
      for (const auto& v : vertices) {
        const float c = horizontal ? v.position.x : v.position.y;
        min = std::min(min, c);
        max = std::max(max, c);
      }
      const float scale = 1 / (max - min);
      for (auto& v : vertices) {
        float t = (horizontal ? scale * (v.position.x - min) : scale * (max - v.position.y)) - offset;
        if (t < 0) {
          t += 1;
        } else if (t > 1) {
          t -= 1;
        }
        v.color = engine::ToColor32(gradient.Evaluate(t));
      }
      benchmark::DoNotOptimize(vertices.data());
    }
  }
}

class LocalizationRatios : public bench::FastestRatios {
 public:
  void PrintRatios() const override {
    std::printf("\nratios (fastest repetition's real time):\n");
    Ratio("periodic check, 10,000 bound texts vs reading each text", "check/language", "check/first", 1.5);
    // A lower bound, not the goal: it never touches the texts themselves.
    Ratio("  the same vs reading only each text's length", "check/language", "check/plain", 0);
    if (const double* add = Find("add_map")) {
      std::printf("  %-58s %10.1f us per call\n", "Add of 1,000 identifiers, 10,000 targets listed", *add / 1000);
    }
    for (const char* mode : kModeNames) {
      const std::string base = std::string("gradient/") + mode;
      Ratio(std::string("ModifyMesh 10,000 quads, ") + mode + " vs a plain loop", base + "/effect", base + "/plain", 1.5);
    }
  }

 private:
  void Ratio(const std::string& what, const std::string& ours, const std::string& plain, double goal) const {
    const double* a = Find(ours);
    const double* b = Find(plain);
    if (!a || !b || *b <= 0) return;
    const double ratio = *a / *b;
    std::printf("  %-58s %6.2fx%s\n", what.c_str(), ratio, goal > 0 && ratio > goal ? "  (above the goal)" : "");
  }
};

}  // namespace

int main(int argc, char** argv) {
  LocalizationRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn, [] {
    TheScene();
    const auto add = [](const std::string& name, auto fn) {
      benchmark::RegisterBenchmark(name.c_str(), fn)
          ->Repetitions(12)
          ->ComputeStatistics("min", bench::Fastest)
          ->ReportAggregatesOnly(true);
    };
    add("check/language", BM_Check_Language);
    add("check/plain", BM_Check_Plain);
    add("check/first", BM_Check_First);
    add("add_map", BM_AddMap);
    for (const Mode mode : {kHorizontal, kVertical, kMiddle}) {
      add("gradient/" + std::string(kModeNames[mode]) + "/effect", [mode](benchmark::State& st) { BM_Gradient_Effect(st, mode); });
      add("gradient/" + std::string(kModeNames[mode]) + "/plain", [mode](benchmark::State& st) { BM_Gradient_Plain(st, mode); });
    }
  });
}
