// Creation, evaluation, the per-frame Tick, reclamation and disposal of an
// environment.
#include <libplatform/libplatform.h>

#include <chrono>
#include <thread>

#include "platform/script/bridge_bind.h"
#include "platform/script/buffer_allocator.h"
#include "platform/script/env_state.h"
#include "platform/script/v8_process.h"

namespace script {

namespace {

std::function<double()> MonotonicClock() {
  const auto start = std::chrono::steady_clock::now();
  return [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

}  // namespace

EnvState::EnvState(JsEnv& env, std::shared_ptr<ILoader> loader, EnvOptions options)
    : env_(env),
      loader_(std::move(loader)),
      clock_(options.clock ? std::move(options.clock) : MonotonicClock()),
      link_(std::make_shared<detail::EnvLink>(std::this_thread::get_id(),
                                              options.log ? std::move(options.log) : StderrLogSink())),
      allocator_(std::make_unique<detail::BufferAllocator>()) {
  detail::V8Platform();
  detail::RegisterBridgeClasses();
  const auto snapshot = detail::ClassRegistry::Instance().Prepare();

  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = allocator_.get();
  if (options.heapLimit > 0) params.constraints.ConfigureDefaultsFromHeapSize(0, options.heapLimit);
  {
    std::lock_guard lifecycle(detail::IsolateLifecycleMutex());
    isolate_ = v8::Isolate::New(params);
  }
  isolate_->SetData(0, this);
  isolate_->SetMicrotasksPolicy(v8::MicrotasksPolicy::kExplicit);
  link_->Attach(this, isolate_);
  detail::RegisterLink(link_);
  InstallGuards();

  try {
    v8::Isolate::Scope isolateScope(isolate_);
    v8::HandleScope handles(isolate_);
    v8::Local<v8::Context> context;
    {
      std::lock_guard lifecycle(detail::IsolateLifecycleMutex());
      context = v8::Context::New(isolate_);
    }
    context_.Reset(isolate_, context);
    v8::Context::Scope contextScope(context);
    callableKey_.Reset(isolate_, v8::Private::New(isolate_, Str("host callable")));
    InstallTimers();
    translators_ = snapshot.translators;
    Install(snapshot);
  } catch (...) {
    Dispose();
    throw;
  }
}

EnvState::~EnvState() {
  // JsEnv disposes before destroying; this only covers a failed creation.
  if (isolate_) Dispose();
}


v8::Local<v8::Value> EnvState::Evaluate(std::string_view chunk, std::string_view chunkName) {
  v8::TryCatch caught(isolate_);
  v8::Local<v8::Context> ctx = context();
  v8::ScriptOrigin origin(isolate_, Str(chunkName));
  v8::Local<v8::Script> script;
  v8::Local<v8::Value> result;
  if (!v8::Script::Compile(ctx, Str(chunk), &origin).ToLocal(&script) || !script->Run(ctx).ToLocal(&result)) {
    throw MakeError(caught);
  }
  return result;
}

void EnvState::RunReported(const char* what, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    Log(LogLevel::Error, std::string(what) + ": " + ErrorReport(e));
  }
}

void EnvState::RunPosted() {
  if (!link_->HasPending()) return;
  auto pending = link_->Take();
  for (std::uint32_t slot : pending.releases) handles_.Release(slot);
  NoteReleasedElsewhere(pending.releases.size());
  for (auto& call : pending.calls) {
    RunReported("posted callback", call);
    RunMicrotasks();
  }
}

void EnvState::NoteReleasedElsewhere(std::size_t count) {
  // Values another thread held (a worker's side of a message, a callback)
  // stay as long as that thread keeps them, so most are old when they go,
  // and V8 does not see them go: its old generation does not grow, so it
  // would collect them only megabytes later. Once they number one per KiB of
  // the heap in use (at least kCollectAfterReleases), ask for an incremental
  // full collection: what they leave stays in proportion to the heap, and a
  // large heap is not collected for a few values. A full collection resets
  // the count.
  releasedElsewhere_ += count;
  if (releasedElsewhere_ < kCollectAfterReleases || collectRequested_) return;
  v8::HeapStatistics heap;
  isolate_->GetHeapStatistics(&heap);
  if (releasedElsewhere_ < heap.used_heap_size() / 1024) return;
  collectRequested_ = true;
  isolate_->MemoryPressureNotification(v8::MemoryPressureLevel::kModerate);
}

void EnvState::RunMicrotasks() { isolate_->PerformMicrotaskCheckpoint(); }

void EnvState::PumpPlatform() {
  while (v8::platform::PumpMessageLoop(&detail::V8Platform(), isolate_)) {
  }
}

void EnvState::Tick() {
  RunPosted();
  RunTimers();
  RunMicrotasks();
  PumpPlatform();
  wrappers_.DrainDrops();
  ReportRejections();
}

void EnvState::Reclaim() {
  // Dropping host objects can release script values and so free more
  // wrappers; repeat while a round still dropped something. A collection
  // can only end host objects that their wrappers alone hold; while there
  // is none (a host object held elsewhere stays alive), the collection is
  // skipped. One full collection a round clears every unreachable wrapper's
  // weak handle, and the memory-pressure signal asks for exactly one (the
  // low-memory one collects at least twice, then walks the whole heap).
  for (int round = 0; round < 8; ++round) {
    RunPosted();
    if (wrappers_.AnyHeldOnlyByWrapper()) {
      isolate_->MemoryPressureNotification(v8::MemoryPressureLevel::kCritical);
      isolate_->MemoryPressureNotification(v8::MemoryPressureLevel::kNone);
      PumpPlatform();
    }
    if (!wrappers_.DrainDrops()) break;
  }
}

void EnvState::Dispose() {
  if (!isolate_) return;
  auto pending = link_->Close();
  std::vector<std::shared_ptr<void>> owned;
  {
    v8::Isolate::Scope isolateScope(isolate_);
    v8::HandleScope handles(isolate_);
    if (!context_.IsEmpty()) {
      // Rejections of the last frame are not lost with the environment.
      v8::Context::Scope contextScope(context());
      ReportRejections();
    }
    RemoveGuards();
    timers_.Clear();
    owned = wrappers_.Clear();
    raised_.clear();
    handles_.Clear();
    refs_.clear();
    templates_.Clear();
    callableKey_.Reset();
    context_.Reset();
  }
  pending = {};
  owned.clear();  // host destructors now see a closed link: no script is touched
  {
    std::lock_guard lifecycle(detail::IsolateLifecycleMutex());
    isolate_->Dispose();
  }
  isolate_ = nullptr;
}

}  // namespace script
