#pragma once
// The inside of one script environment: its isolate and context, the host
// objects it wraps, the script values host code holds, its timers and the
// class templates of the bindings. Everything here runs on the environment's
// thread. The binding layer's converters use this type, and a bound function
// may take `script::EnvState&` as a parameter to be handed it; host code uses
// JsEnv.

#include <v8.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/script/array_buffer.h"
#include "platform/script/class_registry.h"
#include "platform/script/debugger_urls.h"
#include "platform/script/env_link.h"
#include "platform/script/env_options.h"
#include "platform/script/error_translators.h"
#include "platform/script/handle_table.h"
#include "platform/script/host_ref.h"
#include "platform/script/loader.h"
#include "platform/script/script_error.h"
#include "platform/script/template_cache.h"
#include "platform/script/timer_queue.h"
#include "platform/script/value_ref.h"
#include "platform/script/wrapper_table.h"

namespace script {

class JsEnv;
// A bound class as an environment knows it (see EnvState::ClassOfConstructor).
using BoundClass = detail::ClassInfo;

namespace detail {

class BufferAllocator;

}  // namespace detail

class EnvState {
 public:
  EnvState(JsEnv& env, std::shared_ptr<ILoader> loader, EnvOptions options);
  ~EnvState();
  EnvState(const EnvState&) = delete;
  EnvState& operator=(const EnvState&) = delete;

  static EnvState& From(v8::Isolate* isolate) { return *static_cast<EnvState*>(isolate->GetData(0)); }

  [[nodiscard]] v8::Isolate* isolate() const { return isolate_; }
  [[nodiscard]] v8::Local<v8::Context> context() const { return context_.Get(isolate_); }
  [[nodiscard]] JsEnv& env() const { return env_; }
  [[nodiscard]] const std::shared_ptr<detail::EnvLink>& link() const { return link_; }
  [[nodiscard]] const std::shared_ptr<ILoader>& loader() const { return loader_; }
  void Log(LogLevel level, std::string_view message) const { link_->Log(level, message); }
  // What a debugger calls the environment's modules, noted as they are read.
  [[nodiscard]] ScriptUrls& scriptUrls() { return scriptUrls_; }

  // ---- host objects
  // The holder behind a wrapper of this environment, or null.
  [[nodiscard]] detail::ObjectHolder* HolderOf(v8::Local<v8::Value> value) const {
    if (!value->IsObject()) return nullptr;
    auto object = value.As<v8::Object>();
    if (object->InternalFieldCount() != 2) return nullptr;
    if (object->GetAlignedPointerFromInternalField(0) != this) return nullptr;
    return static_cast<detail::ObjectHolder*>(object->GetAlignedPointerFromInternalField(1));
  }
  // The holder of a receiver that V8 has already checked against the
  // class's signature (instance methods and accessors).
  [[nodiscard]] static detail::ObjectHolder* HolderOfReceiver(v8::Local<v8::Object> receiver) {
    return static_cast<detail::ObjectHolder*>(receiver->GetAlignedPointerFromInternalField(1));
  }
  // The wrapper of a host object (the same one while it lives); throws
  // BindingError when its class is not bound. A new wrapper takes the
  // reference's handle.
  v8::Local<v8::Object> Wrap(detail::HostRef ref);
  // Gives a script-constructed object its host object (or returns the
  // existing wrapper when the constructor handed back a wrapped object).
  void AdoptConstructed(const v8::FunctionCallbackInfo<v8::Value>& info, const detail::HostRef& ref);
  [[nodiscard]] bool IsBound(const detail::ClassInfo& cls) const { return templates_.IsBound(cls); }
  [[nodiscard]] v8::Local<v8::Function> ConstructorOf(const detail::ClassInfo& cls);
  // Whether the host object is an instance of `cls` (by its most-derived bound class).
  [[nodiscard]] bool IsInstance(const detail::HostRef& ref, const detail::ClassInfo& cls) const;
  template <class T>
  [[nodiscard]] bool IsInstance(const std::shared_ptr<T>& object, const BoundClass& cls) const {
    return IsInstance(detail::MakeHostRef(object), cls);
  }
  // The host object a script value wraps as a T (or a class derived from
  // it), else null. The pointer lives while the wrapper does.
  template <class T>
  [[nodiscard]] T* Unwrap(v8::Local<v8::Value> value) const {
    const detail::ObjectHolder* h = HolderOf(value);
    return h ? static_cast<T*>(detail::CastTo(h->ptr, h->cls, &detail::ClassOf<T>())) : nullptr;
  }
  // The script name of the class a value wraps, or null when it wraps none.
  [[nodiscard]] const std::string* BoundClassName(v8::Local<v8::Value> value) const {
    const detail::ObjectHolder* h = HolderOf(value);
    return h ? &h->cls->path : nullptr;
  }
  // The bound class whose constructor `value` is (scripts name classes by
  // their constructors, e.g. GetComponent(Engine.Text)), or null.
  [[nodiscard]] const detail::ClassInfo* ClassOfConstructor(v8::Local<v8::Value> value) const;

  // ---- host callables (host std::function values handed to scripts)
  v8::Local<v8::Function> WrapCallable(std::shared_ptr<void> fn, const detail::ClassInfo& tag,
                                       v8::FunctionCallback trampoline);
  // The host callable behind a function made by WrapCallable with `tag`.
  [[nodiscard]] const std::shared_ptr<void>* CallableOf(v8::Local<v8::Function> fn,
                                                        const detail::ClassInfo& tag) const;

  // ---- script values held by host code
  // One reference per script object while any holder keeps it.
  std::shared_ptr<detail::ValueRef> RefOf(v8::Local<v8::Object> object);
  [[nodiscard]] v8::Local<v8::Value> Get(const detail::ValueRef& ref) const {
    return handles_.Get(isolate_, ref.slot());
  }
  void ReleaseSlotNow(std::uint32_t slot) { handles_.Release(slot); }

  // ---- callback shapes
  void AddShape(std::type_index type) { shapes_.insert(type); }
  [[nodiscard]] bool HasShape(std::type_index type) const { return shapes_.count(type) != 0; }

  // ---- byte buffers
  v8::Local<v8::ArrayBuffer> NewArrayBuffer(const ArrayBuffer& buffer);
  ArrayBuffer FromArrayBuffer(v8::Local<v8::ArrayBuffer> buffer);

  // ---- texts and errors
  // A script string of the UTF-8 text; throws BindingError when it is
  // longer than V8 allows (counted in UTF-16 units, as V8 counts).
  [[nodiscard]] v8::Local<v8::String> Str(std::string_view text) const;
  [[nodiscard]] bool TryStr(std::string_view text, v8::Local<v8::String>& out) const;
  [[nodiscard]] std::string Utf8(v8::Local<v8::Value> value) const;
  [[nodiscard]] ScriptError MakeError(const v8::TryCatch& caught) const;
  // A script exception as ScriptError: its text, and a stack whose first
  // line says where it was raised (`where`, as WhereOf gives it).
  [[nodiscard]] ScriptError Describe(v8::Local<v8::Value> exception, const std::string& where,
                                     v8::Local<v8::Value> stack) const;
  // "debugpath:line:column" of a message, or "" when it has no place.
  [[nodiscard]] std::string WhereOf(v8::Local<v8::Message> origin) const;
  // The error path never throws: a text too long for a script string is
  // cut, and the error says so.
  [[nodiscard]] v8::Local<v8::Value> ErrorValue(std::string_view message) const noexcept;
  void ThrowError(std::string_view message) const noexcept;
  // "c# exception:" + what + ",stack:" + where, with `what` cut when the
  // whole would not fit a script string.
  [[nodiscard]] static std::string HostErrorText(std::string_view what, std::string_view where);

  // ---- host errors (host_errors.cc)
  // The script error a host exception thrown at `where` ("at Class.Member")
  // becomes: a BindingError is a plain Error of its text; another exception
  // is Error("c# exception:" + what() + ",stack:" + where), decorated by the
  // registered translators; an exception that left a script callback as a
  // host error it had raised (Rethrow) is that same error object again.
  [[nodiscard]] v8::Local<v8::Value> HostError(const std::exception_ptr& error, std::string_view where);
  // Inside a catch block: throws the current exception into the script.
  void ThrowCurrent(std::string_view where) noexcept;
  // After a script call failed: rethrows the host exception whose script
  // error the script let through, so it keeps its type and fields; else
  // throws the script's error as ScriptError.
  [[noreturn]] void Rethrow(const v8::TryCatch& caught);

  // ---- guards (env_guards.cc)
  // Any thread (off the environment's own, with the link's lock held, so the
  // isolate stays): the running script stops at its next safe point,
  // failing with `reason` and the stack where it was.
  void RequestStop(std::string reason);

  // ---- operations of JsEnv (scopes entered by the caller)
  void Bootstrap();
  v8::Local<v8::Value> Evaluate(std::string_view chunk, std::string_view chunkName);
  void Tick();
  void Reclaim();
  void Dispose();
  [[nodiscard]] bool disposed() const { return isolate_ == nullptr; }

  // Weak callback of a collected wrapper.
  void Collected(detail::ObjectHolder* holder) { wrappers_.Collected(holder); }
  // Timers (globals setTimeout & co.).
  std::int32_t AddTimer(v8::Local<v8::Function> fn, double delayMs, bool repeat,
                        const v8::FunctionCallbackInfo<v8::Value>& args, int firstArg);
  void ClearTimer(std::int32_t id);

 private:
  void Install(const detail::ClassRegistry::Snapshot& snapshot);
  void InstallTimers();
  // The object that holds the last segment of a dotted path, made as needed.
  v8::Local<v8::Object> OwnerOf(const std::vector<std::string>& segments);
  // Makes `object` the wrapper of a holder just filed.
  void Attach(v8::Local<v8::Object> object, detail::ObjectHolder& holder);
  [[nodiscard]] detail::HolderKey MostDerived(const detail::HostRef& ref) const;
  void ReleaseTimer(const detail::Timer& timer);
  v8::Local<v8::Value> BuildHostError(const std::exception_ptr& error, std::string_view where);
  void RunPosted();
  void NoteReleasedElsewhere(std::size_t count);
  void RunTimers();
  void RunMicrotasks();
  void PumpPlatform();
  void RunReported(const char* what, const std::function<void()>& work);
  void SweepRefs();
  void InstallGuards();
  void RemoveGuards();
  void ReportRejections();
  static void OnStopInterrupt(v8::Isolate* isolate, void* data);
  static void OnDrainInterrupt(v8::Isolate* isolate, void* data);
  static void OnGcEpilogue(v8::Isolate* isolate, v8::GCType type, v8::GCCallbackFlags flags, void* data);
  static size_t OnNearHeapLimit(void* data, size_t current, size_t initial);
  static void OnPromiseReject(v8::PromiseRejectMessage message);

  JsEnv& env_;
  std::shared_ptr<ILoader> loader_;
  std::function<double()> clock_;
  std::shared_ptr<detail::EnvLink> link_;
  std::unique_ptr<detail::BufferAllocator> allocator_;
  v8::Isolate* isolate_ = nullptr;  // owned: disposed by Dispose()
  v8::Global<v8::Context> context_;
  v8::Global<v8::Private> callableKey_;

  ScriptUrls scriptUrls_;
  detail::TemplateCache templates_;
  detail::WrapperTable wrappers_;
  std::vector<detail::ErrorTranslator> translators_;
  // Host errors raised into scripts lately, so one that a script callback
  // lets through comes back as its host exception (bounded; newest last).
  std::deque<std::pair<v8::Global<v8::Value>, std::exception_ptr>> raised_;

  detail::HandleTable handles_;
  std::unordered_multimap<int, std::weak_ptr<detail::ValueRef>> refs_;
  std::size_t refsSweepAt_ = 64;
  // Script values released from other threads since the last full
  // collection, and whether one has been asked for (NoteReleasedElsewhere):
  // at least this many, and one per KiB of the heap in use.
  static constexpr std::size_t kCollectAfterReleases = 1024;
  std::size_t releasedElsewhere_ = 0;
  bool collectRequested_ = false;

  std::set<std::type_index> shapes_;
  std::unordered_map<const void*, std::weak_ptr<std::vector<std::uint8_t>>> hostBuffers_;
  std::size_t buffersSweepAt_ = 64;

  detail::TimerQueue timers_;

  // Promises rejected with no handler since the last report.
  struct Rejection {
    v8::Global<v8::Promise> promise;
    v8::Global<v8::Value> value;
    std::string where;  // the script's place when it was rejected
  };
  std::vector<Rejection> rejections_;
  // Why the running script was stopped, and where it was (for MakeError).
  std::optional<ScriptError> stopped_;
  std::mutex stopMu_;
  std::string stopReason_;  // guarded by stopMu_
  bool stopping_ = false;  // a stop has been requested and not yet run
  // A heap stop has landed and its script's garbage is not yet collected:
  // the next near-limit call gives room without stopping the next script.
  bool heapGrace_ = false;
  bool drainRequested_ = false;
};

}  // namespace script
