// The bridge's costs beside raw V8 doing the same work, in one run:
//   BoundMethod vs RawTemplate       a method with two numbers called from script
//                                    (1000 calls per iteration); the bound call
//                                    should cost at most 1.5x the raw one
//   ScriptCallback vs RawFunction    C++ calling a script function, through the
//                                    bridge's std::function and through Function::Call
//   WrapperCreation vs RawWrapper    a static method returning a new host object held
//                                    by a shared_ptr, dropped when V8 collects its
//                                    wrapper (1000 per iteration)
#include <benchmark/benchmark.h>
#include <v8.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "bench/ratio_reporter.h"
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

// The same through a plain function: a new object of a one-field template
// holding a heap-held shared_ptr, released by a weak callback.
struct RawHolder {
  std::shared_ptr<Made> made;
  v8::Global<v8::Object> wrapper;
};

void RawMake(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* iso = info.GetIsolate();
  auto tmpl = info.Data().As<v8::External>();
  auto* objects = static_cast<v8::Global<v8::ObjectTemplate>*>(tmpl->Value());
  v8::Local<v8::Object> object;
  if (!objects->Get(iso)->NewInstance(iso->GetCurrentContext()).ToLocal(&object)) return;
  auto holder = std::make_unique<RawHolder>();
  holder->made = std::make_shared<Made>();
  object->SetAlignedPointerInInternalField(0, holder.get());
  holder->wrapper.Reset(iso, object);
  holder->wrapper.SetWeak(
      holder.get(), [](const v8::WeakCallbackInfo<RawHolder>& dead) { delete dead.GetParameter(); },
      v8::WeakCallbackType::kParameter);
  holder.release();  // owned by the weak callback from here on
  info.GetReturnValue().Set(object);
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
        "globalThis.runMake = n => { let m; for (let i = 0; i < n; i++) m = Made.Make(); return m; };"
        "globalThis.runRawMake = n => { let m; for (let i = 0; i < n; i++) m = raw.Make(); return m; };"
        "globalThis.increment = v => v + 1;");
  }
  ~Bench() {
    env_.Reclaim();  // a full collection: the raw side's weak callbacks release their holders
    made_.Reset();
    env_.Dispose();
  }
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
    auto made = v8::ObjectTemplate::New(iso);
    made->SetInternalFieldCount(1);
    made_.Reset(iso, made);
    tmpl->Set(iso, "Make", v8::FunctionTemplate::New(iso, &RawMake, v8::External::New(iso, &made_)));
    auto object = tmpl->NewInstance(ctx).ToLocalChecked();
    object->SetAlignedPointerInInternalField(0, &raw_);
    ctx->Global()->Set(ctx, st.Str("raw"), object).Check();
  }

  script::JsEnv env_;
  Adder raw_;
  v8::Global<v8::ObjectTemplate> made_;
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

constexpr int kCalls = 1000;

#define BRIDGE_BENCH(fn) BENCHMARK(fn)->Repetitions(10)->ComputeStatistics("min", bench::Fastest)

void BM_BoundMethod(benchmark::State& state) {
  auto run = Shared().env().Eval<std::function<void(std::int32_t)>>("runBound");
  for (auto _ : state) run(kCalls);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BRIDGE_BENCH(BM_BoundMethod);

void BM_RawTemplate(benchmark::State& state) {
  auto run = Shared().env().Eval<std::function<void(std::int32_t)>>("runRaw");
  for (auto _ : state) run(kCalls);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BRIDGE_BENCH(BM_RawTemplate);

void BM_ScriptCallback(benchmark::State& state) {
  auto fn = Shared().env().Eval<std::function<double(double)>>("increment");
  double v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(v = fn(v));
  state.SetItemsProcessed(state.iterations());
}
BRIDGE_BENCH(BM_ScriptCallback);

// The same call as the host makes it on the main thread: scopes, a try-catch,
// the call and the number read back.
void BM_RawFunction(benchmark::State& state) {
  script::EnvState& st = Shared().env().state();
  v8::Isolate* iso = st.isolate();
  v8::Isolate::Scope isolateScope(iso);
  v8::HandleScope outer(iso);
  v8::Local<v8::Context> ctx = st.context();
  v8::Local<v8::Function> fn =
      ctx->Global()->Get(ctx, st.Str("increment")).ToLocalChecked().As<v8::Function>();
  v8::Global<v8::Function> held(iso, fn);
  double v = 0;
  for (auto _ : state) {
    v8::HandleScope handles(iso);
    v8::Local<v8::Context> context = st.context();
    v8::Context::Scope contextScope(context);
    v8::TryCatch caught(iso);
    v8::Local<v8::Value> arg = v8::Number::New(iso, v);
    v8::Local<v8::Value> out;
    if (!held.Get(iso)->Call(context, v8::Undefined(iso), 1, &arg).ToLocal(&out)) {
      state.SkipWithError("the script function threw");
      break;
    }
    benchmark::DoNotOptimize(v = out.As<v8::Number>()->Value());
  }
  state.SetItemsProcessed(state.iterations());
}
BRIDGE_BENCH(BM_RawFunction);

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
BRIDGE_BENCH(BM_WrapperCreation);

void BM_RawWrapper(benchmark::State& state) {
  auto run = Shared().env().Eval<std::function<void(std::int32_t)>>("runRawMake");
  for (auto _ : state) {
    run(kCalls);
    state.PauseTiming();
    Shared().env().Tick();  // the same pause as the bound side's
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BRIDGE_BENCH(BM_RawWrapper);

// The fastest repetition of each side, bound against raw.
class BridgeRatios : public bench::FastestRatios {
 public:
  void PrintRatios() const override {
    const double* bound = Find("BM_BoundMethod");
    const double* raw = Find("BM_RawTemplate");
    if (bound && raw) std::printf("bound method calls cost %.2fx the raw template's (goal: at most 1.5x)\n", *bound / *raw);
    const double* callback = Find("BM_ScriptCallback");
    const double* function = Find("BM_RawFunction");
    if (callback && function) {
      std::printf("script callbacks through std::function cost %.2fx Function::Call\n", *callback / *function);
    }
    const double* wrapped = Find("BM_WrapperCreation");
    const double* rawWrapped = Find("BM_RawWrapper");
    if (wrapped && rawWrapped) {
      std::printf("new host objects cost %.2fx a raw weak-held wrapper\n", *wrapped / *rawWrapped);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  BridgeRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn);
}
