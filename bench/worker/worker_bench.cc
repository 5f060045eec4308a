// A JsWorker.Package crossing main -> worker -> main through the worker's
// queues, beside raw V8 doing the same between the same two isolates: a
// ValueSerializer in one, a ValueDeserializer in the other, and back.
//   Crossing_Object vs Raw_Object   a structured object of about 64 KiB
//                                   (nested objects, arrays, texts, numbers);
//                                   the crossing should cost at most 1.5x raw
//   Crossing_Bytes vs Raw_Bytes     a 1 MiB ArrayBuffer; the crossing shares
//                                   the host array, so it is copied no more
//                                   than once (the run checks it is not copied)
// The two environments run on two threads, as a main and a worker
// environment do. Only the work each side does is timed (manual time): the
// hand-off between the threads and the worker loop's 20 ms sleep are not.
#include <benchmark/benchmark.h>
#include <v8.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/engine/engine.h"
#include "platform/script/bind.h"
#include "platform/script/default_loader.h"
#include "platform/script/env_state.h"
#include "src/script_host/js_worker.h"

namespace {

using Clock = std::chrono::steady_clock;
using Handler = JsWorker::MessageHandler;

// A thread that runs one task at a time for the bench thread and says how
// long the task itself took.
class Side {
 public:
  Side() : thread_([this] { Loop(); }) {}
  ~Side() {
    {
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  double Run(std::function<void()> task) {
    std::unique_lock lock(mu_);
    task_ = std::move(task);
    done_ = false;
    wake_.notify_all();
    wake_.wait(lock, [this] { return done_; });
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return seconds_;
  }

 private:
  void Loop() {
    std::unique_lock lock(mu_);
    while (true) {
      wake_.wait(lock, [this] { return stop_ || task_; });
      if (stop_) return;
      auto task = std::move(task_);
      task_ = nullptr;
      lock.unlock();
      const auto t0 = Clock::now();
      try {
        task();
      } catch (...) {
        error_ = std::current_exception();
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      lock.lock();
      seconds_ = seconds;
      done_ = true;
      wake_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable wake_;
  std::function<void()> task_;
  bool done_ = false;
  bool stop_ = false;
  double seconds_ = 0;
  std::exception_ptr error_;
  std::thread thread_;
};

template <class F>
double Timed(F&& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

constexpr const char* kPayloads =
    "globalThis.payloads = {object: {name: 'save', items: []}, bytes: new ArrayBuffer(1 << 20)};"
    "for (let i = 0; i < 400; i++) payloads.object.items.push({"
    "  id: i, label: 'item number ' + i, tags: ['sword', 'shield', 'potion-' + (i % 7)],"
    "  pos: {x: i * 1.5, y: -i, z: i / 3}, flags: [true, false, null], owner: {name: 'player ' + (i % 13), level: i % 60}});";

// The main environment on the bench thread, the worker environment on a side
// thread, and a JsWorker (not started) whose queues and pumps carry packages.
class Bench {
 public:
  Bench() {
    script::EnvOptions options;
    options.name = "main";
    main_ = std::make_shared<script::JsEnv>(std::make_shared<script::DefaultLoader>(), -1, options);
    script::RegisterBoundCallbackShapes(*main_);
    main_->UsingCallback<void(std::string)>();
    main_->UsingCallback<void(std::shared_ptr<JsWorker>)>();
    worker_ = JsWorker::New(std::make_shared<script::DefaultLoader>());
    side_.Run([this] {
      script::EnvOptions o;
      o.name = "worker";
      child_ = std::make_shared<script::JsEnv>(std::make_shared<script::DefaultLoader>(), -1, o);
      script::RegisterBoundCallbackShapes(*child_);
      child_->UsingCallback<void(std::shared_ptr<JsWorker>)>();
      child_->Eval<std::function<void(std::shared_ptr<JsWorker>)>>("(w => { globalThis.w = w; })")(worker_);
      // The worker answers with what it received, as a new package.
      worker_->set_childOnMessage(child_->Eval<Handler>(
          "((name, data) => { const reply = new JsWorker.Package(); reply.value = data.value;"
          "  w.CallMain(name, reply); return null; })"));
      child_->Eval("globalThis.raw = {};");
    });
    main_->Eval(kPayloads);
    main_->Eval<std::function<void(std::shared_ptr<JsWorker>)>>("(w => { globalThis.w = w; })")(worker_);
    send_ = main_->Eval<std::function<void(std::string)>>(
        "(kind => { const data = new JsWorker.Package(); data.value = payloads[kind]; w.CallChild(kind, data); })");
    worker_->set_mainOnMessage(main_->Eval<Handler>("((name, data) => { globalThis.got = data.value; return null; })"));
  }

  ~Bench() {
    worker_->Dispose();
    side_.Run([this] {
      child_->Dispose();
      child_.reset();
    });
    main_->Dispose();
  }

  // One crossing main -> worker -> main; the seconds the three steps took.
  double Cross(const std::string& kind) {
    double seconds = Timed([&] { send_(kind); });
    seconds += side_.Run([this] { worker_->ProcessChild(); });
    seconds += Timed([this] { worker_->ProcessMain(); });
    return seconds;
  }

  // The same value serialized in the main isolate, read in the worker's,
  // serialized there and read back in the main isolate.
  double Raw(const std::string& kind) {
    std::vector<std::uint8_t> there;
    double seconds = Timed([&] { there = Serialize(*main_, "payloads." + kind); });
    std::vector<std::uint8_t> back;
    seconds += side_.Run([&] { back = Serialize(*child_, Deserialize(*child_, there)); });
    seconds += Timed([&] { Deserialize(*main_, back, "got"); });
    return seconds;
  }

  // Both environments' housekeeping (final drops of collected wrappers), untimed.
  void Tick() {
    main_->Tick();
    side_.Run([this] { child_->Tick(); });
  }

  script::JsEnv& main() { return *main_; }
  std::size_t SerializedSize(const std::string& kind) { return Serialize(*main_, "payloads." + kind).size(); }

 private:
  // Serializes the value of `expression` (or of the global `raw.value`).
  static std::vector<std::uint8_t> Serialize(script::JsEnv& env, const std::string& expression) {
    script::EnvState& st = env.state();
    v8::Isolate* iso = st.isolate();
    v8::Isolate::Scope isolateScope(iso);
    v8::HandleScope handles(iso);
    v8::Local<v8::Context> ctx = st.context();
    v8::Context::Scope contextScope(ctx);
    v8::Local<v8::Value> value =
        v8::Script::Compile(ctx, st.Str(expression)).ToLocalChecked()->Run(ctx).ToLocalChecked();
    v8::ValueSerializer serializer(iso);
    serializer.WriteHeader();
    if (!serializer.WriteValue(ctx, value).FromMaybe(false)) throw std::runtime_error("not serializable");
    const auto [data, size] = serializer.Release();
    std::vector<std::uint8_t> out(data, data + size);
    free(data);
    return out;
  }

  // Reads `bytes` in `env` and stores the value in raw.value (or the global `name`);
  // returns the expression that names it.
  static std::string Deserialize(script::JsEnv& env, const std::vector<std::uint8_t>& bytes,
                                 const char* name = nullptr) {
    script::EnvState& st = env.state();
    v8::Isolate* iso = st.isolate();
    v8::Isolate::Scope isolateScope(iso);
    v8::HandleScope handles(iso);
    v8::Local<v8::Context> ctx = st.context();
    v8::Context::Scope contextScope(ctx);
    v8::ValueDeserializer deserializer(iso, bytes.data(), bytes.size());
    if (!deserializer.ReadHeader(ctx).FromMaybe(false)) throw std::runtime_error("bad header");
    v8::Local<v8::Value> value = deserializer.ReadValue(ctx).ToLocalChecked();
    if (name) {
      ctx->Global()->Set(ctx, st.Str(name), value).Check();
      return name;
    }
    auto holder = ctx->Global()->Get(ctx, st.Str("raw")).ToLocalChecked().As<v8::Object>();
    holder->Set(ctx, st.Str("value"), value).Check();
    return "raw.value";
  }

  engine::Engine engine_;
  Side side_;
  std::shared_ptr<script::JsEnv> main_;
  std::shared_ptr<script::JsEnv> child_;
  std::shared_ptr<JsWorker> worker_;
  std::function<void(std::string)> send_;
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void Crossing(benchmark::State& state, const char* kind) {
  Bench& b = Shared();
  for (auto _ : state) {
    state.SetIterationTime(b.Cross(kind));
    state.PauseTiming();
    b.Tick();
    state.ResumeTiming();
  }
}

void Raw(benchmark::State& state, const char* kind) {
  Bench& b = Shared();
  for (auto _ : state) {
    state.SetIterationTime(b.Raw(kind));
    state.PauseTiming();
    b.Tick();
    state.ResumeTiming();
  }
}

void BM_Crossing_Object(benchmark::State& state) { Crossing(state, "object"); }
void BM_Raw_Object(benchmark::State& state) { Raw(state, "object"); }
void BM_Crossing_Bytes(benchmark::State& state) { Crossing(state, "bytes"); }
void BM_Raw_Bytes(benchmark::State& state) { Raw(state, "bytes"); }

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define WORKER_BENCH(fn)                                                                                  \
  BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(8)->ComputeStatistics("min", \
                                                                                                   Fastest) \
      ->ReportAggregatesOnly(true)
WORKER_BENCH(BM_Crossing_Object);
WORKER_BENCH(BM_Raw_Object);
WORKER_BENCH(BM_Crossing_Bytes);
WORKER_BENCH(BM_Raw_Bytes);

class CrossingRatios : public bench::RatioReporter {
 public:
  void PrintRatios() const override {
    struct Pair {
      const char* what;
      const char* crossing;
      const char* raw;
      const char* goal;
    };
    for (const Pair& p : {Pair{"64 KiB object", "BM_Crossing_Object", "BM_Raw_Object", "at most 1.5x"},
                          Pair{"1 MiB bytes", "BM_Crossing_Bytes", "BM_Raw_Bytes", "no more than one copy"}}) {
      const double* crossing = Find(p.crossing);
      const double* raw = Find(p.raw);
      if (!crossing || !raw) continue;
      std::printf("%-14s crossing / raw serializer = %.2fx (goal: %s)\n", p.what, *crossing / *raw, p.goal);
    }
  }

 protected:
  std::optional<double> Keep(const Run& run) const override {
    if (run.aggregate_name != "min") return std::nullopt;
    return run.GetAdjustedRealTime();
  }
};

// Before timing: what one crossing carries, and whether the bytes were copied.
void Prepare() {
  Bench& b = Shared();
  b.Cross("bytes");
  const bool shared = b.main().Eval<bool>(
      "(() => { const sent = new Uint8Array(payloads.bytes), got8 = new Uint8Array(got);"
      "  sent[5] = 42; got8[6] = 43; const same = got8[5] === 42 && sent[6] === 43;"
      "  sent[5] = 0; sent[6] = 0; return same; })()");
  std::printf("1 MiB bytes: copies per crossing: %s\n", shared ? "0 (the host array is shared)" : "at least 1");
  std::printf("object: %zu bytes serialized\n", b.SerializedSize("object"));
}

}  // namespace

int main(int argc, char** argv) {
  CrossingRatios reporter;
  return bench::RunWithRatios(argc, argv, reporter, bench::Interleave::kOn, Prepare);
}
