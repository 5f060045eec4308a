// What keeps an environment sound when its scripts misbehave: a script
// stopped from another thread, a heap about to run out, promises rejected
// with no handler, and host objects of collected wrappers dropped during a
// long synchronous run rather than only at the next Tick.
#include <algorithm>
#include <string>

#include "platform/script/env_state.h"

namespace script {

namespace {

// Room given, beyond what the heap holds, so the stopped script can unwind.
constexpr size_t kHeapRoom = 64u << 20;
// How far past its first limit a heap may grow before its stop lands: more
// than V8's largest single object (1 GiB).
constexpr size_t kHeapCeiling = 1280u << 20;
constexpr int kStackFrames = 16;
constexpr const char* kHeapStop = "RangeError: out of memory: the script heap reached its limit of ";

std::string FramesHere(EnvState& st, v8::Isolate* isolate) {
  auto text = [&](v8::Local<v8::String> s) { return s.IsEmpty() ? std::string() : st.Utf8(s); };
  std::string out;
  v8::Local<v8::StackTrace> trace = v8::StackTrace::CurrentStackTrace(isolate, kStackFrames);
  for (int i = 0; i < trace->GetFrameCount(); ++i) {
    v8::Local<v8::StackFrame> frame = trace->GetFrame(isolate, i);
    const std::string name = text(frame->GetFunctionName());
    const std::string where = text(frame->GetScriptName()) + ":" + std::to_string(frame->GetLineNumber()) + ":" +
                              std::to_string(frame->GetColumn());
    if (!out.empty()) out += "\n";
    out += "    at " + (name.empty() ? where : name + " (" + where + ")");
  }
  return out;
}

}  // namespace

void EnvState::InstallGuards() {
  isolate_->SetPromiseRejectCallback(&OnPromiseReject);
  isolate_->AddNearHeapLimitCallback(&OnNearHeapLimit, this);
  isolate_->AddGCEpilogueCallback(&OnGcEpilogue, this);
}

void EnvState::RemoveGuards() {
  isolate_->RemoveGCEpilogueCallback(&OnGcEpilogue, this);
  isolate_->RemoveNearHeapLimitCallback(&OnNearHeapLimit, 0);
  rejections_.clear();
}

// ---------------------------------------------------------------- stopping

void EnvState::RequestStop(std::string reason) {
  std::lock_guard lock(stopMu_);
  if (stopping_) return;
  stopping_ = true;
  stopReason_ = std::move(reason);
  isolate_->RequestInterrupt(&OnStopInterrupt, this);
}

void EnvState::OnStopInterrupt(v8::Isolate* isolate, void* data) {
  auto& st = *static_cast<EnvState*>(data);
  std::string reason;
  {
    std::lock_guard lock(st.stopMu_);
    reason = std::move(st.stopReason_);
    st.stopping_ = false;
  }
  // An interrupt must not reenter the isolate, and logging may (a script's
  // log listener): the error is logged by whoever catches it, as any other.
  if (reason.starts_with(kHeapStop)) st.heapGrace_ = true;
  try {
    v8::HandleScope handles(isolate);
    st.stopped_.emplace(reason, FramesHere(st, isolate));
  } catch (...) {
    st.stopped_.emplace(reason, "");
  }
  isolate->TerminateExecution();
}

size_t EnvState::OnNearHeapLimit(void* data, size_t current, size_t initial) {
  auto& st = *static_cast<EnvState*>(data);
  // The collection after a heap stop may still find the stopped script's
  // garbage alive (its frames are unwinding): that is no reason to stop the
  // script that runs next. Back at the first limit, a full heap stops again.
  if (current <= initial) st.heapGrace_ = false;
  if (st.heapGrace_) st.heapGrace_ = false;
  else st.RequestStop(std::string(kHeapStop) + std::to_string(initial >> 20) + " MiB");
  // Once the stopped script's garbage is gone the first limit holds again.
  st.isolate_->AutomaticallyRestoreInitialHeapLimit();
  // A large object is admitted whatever the limit and counted at the next
  // collection, so the heap may already be past the limit by its size: the
  // room starts from what the heap holds, and is asked for again at each
  // collection until the stop lands. A single call that keeps allocating
  // never lets it land: past the ceiling V8 ends the process as it would
  // without this guard.
  v8::HeapStatistics heap;
  st.isolate_->GetHeapStatistics(&heap);
  const size_t held = std::max(current, heap.total_heap_size());
  if (held >= initial + kHeapCeiling) return current;
  return held + kHeapRoom;
}

// ------------------------------------------------------------ final drops

void EnvState::OnGcEpilogue(v8::Isolate* isolate, v8::GCType type, v8::GCCallbackFlags, void* data) {
  auto& st = *static_cast<EnvState*>(data);
  st.wrappers_.EraseCollected();
  if (type & v8::kGCTypeMarkSweepCompact) {
    st.releasedElsewhere_ = 0;
    st.collectRequested_ = false;
  }
  // Host destructors may touch the environment: run them at the script's
  // next safe point, not inside the collector's callback.
  if (!st.wrappers_.HasDrops() || st.drainRequested_) return;
  st.drainRequested_ = true;
  isolate->RequestInterrupt(&OnDrainInterrupt, data);
}

void EnvState::OnDrainInterrupt(v8::Isolate*, void* data) {
  auto& st = *static_cast<EnvState*>(data);
  st.drainRequested_ = false;
  st.wrappers_.DrainDrops();
}

// ------------------------------------------------------ promise rejections

void EnvState::OnPromiseReject(v8::PromiseRejectMessage message) {
  v8::Local<v8::Promise> promise = message.GetPromise();
  v8::Isolate* isolate = promise->GetIsolate();
  EnvState& st = From(isolate);
  v8::HandleScope handles(isolate);
  try {
    switch (message.GetEvent()) {
      case v8::kPromiseRejectWithNoHandler:
        st.rejections_.push_back({v8::Global<v8::Promise>(isolate, promise),
                                  v8::Global<v8::Value>(isolate, message.GetValue()),
                                  st.WhereOf(v8::Exception::CreateMessage(isolate, message.GetValue()))});
        break;
      case v8::kPromiseHandlerAddedAfterReject:
        std::erase_if(st.rejections_, [&](const Rejection& r) { return r.promise.Get(isolate) == promise; });
        break;
      default:
        break;
    }
  } catch (...) {
    // Out of memory: this rejection goes unreported rather than the process down.
  }
}

void EnvState::ReportRejections() {
  if (rejections_.empty()) return;
  std::vector<Rejection> due;
  due.swap(rejections_);
  for (const Rejection& r : due) {
    v8::HandleScope handles(isolate_);
    v8::TryCatch quiet(isolate_);
    v8::Local<v8::Value> value = r.value.Get(isolate_);
    v8::Local<v8::Value> stack;
    if (value->IsObject() && !value.As<v8::Object>()->Get(context(), Str("stack")).ToLocal(&stack)) stack = {};
    const ScriptError error = Describe(value, r.where, stack);
    Log(LogLevel::Error, "unhandled promise rejection: " + ErrorReport(error));
  }
}

}  // namespace script
