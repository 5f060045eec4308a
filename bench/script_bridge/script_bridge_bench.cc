// The bridge's costs beside raw V8 doing the same work, in one run:
//   BoundMethod vs RawTemplate   a method with two numbers called from script
//                                (1000 calls per iteration); the bound call
//                                should cost at most 1.5x the raw one
//   ScriptCallback               C++ calling a script function through std::function
//   WrapperCreation              a static method returning a new host object (1000 per iteration)
#include <benchmark/benchmark.h>
#include <v8.h>

#include <memory>

#include "platform/script/bind.h"
#include "platform/script/default_loader.h"
#include "platform/script/env_state.h"

namespace {

struct Adder {
  double calls = 0;
  double Add(double a, double b) {
    calls += 1;
    return a + b;
  }
};

struct Made {
  int id = 0;
};

const script::Registration kBenchClasses([] {
  script::Class<Adder>("Adder").Constructor(script::New<Adder>()).Method("Add", &Adder::Add);
  script::Class<Made>("Made").StaticMethod("Make", [] { return std::make_shared<Made>(); });
});

// The same work through a plain function template on an object with one internal field.
void RawAdd(const v8::FunctionCallbackInfo<v8::Value>& info) {
  auto* adder = static_cast<Adder*>(info.This()->GetAlignedPointerFromInternalField(0));
  if (info.Length() != 2 || !info[0]->IsNumber() || !info[1]->IsNumber()) {
    info.GetIsolate()->ThrowException(v8::Exception::Error(
        v8::String::NewFromUtf8Literal(info.GetIsolate(), "invalid arguments to Add")));
    return;
  }
  info.GetReturnValue().Set(adder->Add(info[0].As<v8::Number>()->Value(), info[1].As<v8::Number>()->Value()));
}

class Bench {
 public:
  Bench() : env_(std::make_shared<script::DefaultLoader>()) {
    script::RegisterBoundCallbackShapes(env_);
    env_.UsingCallback<void(std::int32_t)>();
    env_.UsingCallback<double(double)>();
    InstallRaw();
    env_.Eval(
        "globalThis.bound = new Adder();"
        "globalThis.runBound = n => { let s = 0; for (let i = 0; i < n; i++) s = bound.Add(i, 2); return s; };"
        "globalThis.runRaw = n => { let s = 0; for (let i = 0; i < n; i++) s = raw.Add(i, 2); return s; };"
        "globalThis.runMake = n => { let m; for (let i = 0; i < n; i++) m = Made.Make(); return m; };");
  }
  ~Bench() { env_.Dispose(); }
  script::JsEnv& env() { return env_; }

 private:
  void InstallRaw() {
    script::EnvState& st = env_.state();
    v8::Isolate* iso = st.isolate();
    v8::Isolate::Scope isolateScope(iso);
    v8::HandleScope handles(iso);
    v8::Local<v8::Context> ctx = st.context();
    v8::Context::Scope contextScope(ctx);
    auto tmpl = v8::ObjectTemplate::New(iso);
    tmpl->SetInternalFieldCount(1);
    tmpl->Set(iso, "Add", v8::FunctionTemplate::New(iso, &RawAdd));
    auto object = tmpl->NewInstance(ctx).ToLocalChecked();
    object->SetAlignedPointerInInternalField(0, &raw_);
    ctx->Global()->Set(ctx, st.Str("raw"), object).Check();
  }

  script::JsEnv env_;
  Adder raw_;
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

constexpr int kCalls = 1000;

void BM_BoundMethod(benchmark::State& state) {
  auto run = Shared().env().Eval<std::function<void(std::int32_t)>>("runBound");
  for (auto _ : state) run(kCalls);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_BoundMethod);

void BM_RawTemplate(benchmark::State& state) {
  auto run = Shared().env().Eval<std::function<void(std::int32_t)>>("runRaw");
  for (auto _ : state) run(kCalls);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_RawTemplate);

void BM_ScriptCallback(benchmark::State& state) {
  auto fn = Shared().env().Eval<std::function<double(double)>>("(v => v + 1)");
  double v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(v = fn(v));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptCallback);

void BM_WrapperCreation(benchmark::State& state) {
  auto run = Shared().env().Eval<std::function<void(std::int32_t)>>("runMake");
  for (auto _ : state) {
    run(kCalls);
    state.PauseTiming();
    Shared().env().Tick();  // final drops of collected wrappers
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_WrapperCreation);

}  // namespace

BENCHMARK_MAIN();
