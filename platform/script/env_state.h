#pragma once
// The inside of one script environment: its isolate and context, the host
// objects it wraps, the script values host code holds, its timers and the
// class templates of the bindings. Everything here runs on the environment's
// thread. The binding layer's converters use this type; host code uses JsEnv.

#include <v8.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/script/array_buffer.h"
#include "platform/script/class_registry.h"
#include "platform/script/env_link.h"
#include "platform/script/env_options.h"
#include "platform/script/handle_table.h"
#include "platform/script/host_ref.h"
#include "platform/script/loader.h"
#include "platform/script/script_error.h"
#include "platform/script/value_ref.h"

namespace script {

class JsEnv;

namespace detail {

class BufferAllocator;

struct HolderKey {
  void* ptr;
  const ClassInfo* cls;
  bool operator==(const HolderKey&) const = default;
};
struct HolderKeyHash {
  std::size_t operator()(const HolderKey& k) const {
    // Heap addresses share their low bits: mix before bucketing.
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.ptr) ^ (reinterpret_cast<std::uintptr_t>(k.cls) << 7);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
  }
};

// Keeps a host object alive while its wrapper lives.
struct ObjectHolder {
  std::shared_ptr<void> object;
  void* ptr;
  const ClassInfo* cls;
  EnvState* state;
  v8::Global<v8::Object> handle;  // weak
  [[nodiscard]] HolderKey key() const { return {ptr, cls}; }
};

struct Timer {
  std::int32_t id;
  double due;
  double interval;  // seconds; negative for a one-shot timer
  std::uint64_t order;
  std::uint32_t fn;
  std::vector<std::uint32_t> args;
};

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
  // BindingError when its class is not bound.
  v8::Local<v8::Object> Wrap(const detail::HostRef& ref);
  // Gives a script-constructed object its host object (or returns the
  // existing wrapper when the constructor handed back a wrapped object).
  void AdoptConstructed(const v8::FunctionCallbackInfo<v8::Value>& info, const detail::HostRef& ref);
  [[nodiscard]] bool IsBound(const detail::ClassInfo& cls) const {
    return cls.id < bound_.size() && bound_[cls.id];
  }
  [[nodiscard]] v8::Local<v8::Function> ConstructorOf(const detail::ClassInfo& cls) const;
  // Whether the host object is an instance of `cls` (by its most-derived bound class).
  [[nodiscard]] bool IsInstance(const detail::HostRef& ref, const detail::ClassInfo& cls) const;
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
  [[nodiscard]] v8::Local<v8::String> Str(std::string_view text) const;
  [[nodiscard]] std::string Utf8(v8::Local<v8::Value> value) const;
  [[nodiscard]] ScriptError MakeError(const v8::TryCatch& caught) const;
  void ThrowError(std::string_view message) const;
  void ThrowHostException(std::string_view what, std::string_view where) const;

  // ---- operations of JsEnv (scopes entered by the caller)
  void Bootstrap();
  v8::Local<v8::Value> Evaluate(std::string_view chunk, std::string_view chunkName);
  void Tick();
  void Reclaim();
  void Dispose();
  [[nodiscard]] bool disposed() const { return isolate_ == nullptr; }

  // Weak callback of a collected wrapper.
  void Collected(detail::ObjectHolder* holder);
  // Timers (globals setTimeout & co.).
  std::int32_t AddTimer(v8::Local<v8::Function> fn, double delayMs, bool repeat,
                        const v8::FunctionCallbackInfo<v8::Value>& args, int firstArg);
  void ClearTimer(std::int32_t id);

 private:
  void Install(const detail::ClassRegistry::Snapshot& snapshot);
  void InstallTimers();
  v8::Local<v8::FunctionTemplate> TemplateFor(const detail::ClassInfo& cls);
  v8::Local<v8::FunctionTemplate> MemberTemplate(const detail::CallableBinding& binding,
                                                 v8::Local<v8::Signature> receiver = {});
  const detail::ClassInfo* ParentOf(const detail::ClassInfo& cls) const;
  void Place(const std::string& path, v8::Local<v8::Value> value);
  void Attach(v8::Local<v8::Object> object, std::shared_ptr<void> owner, void* ptr, const detail::ClassInfo* cls);
  std::unique_ptr<detail::ObjectHolder> NewHolder(std::shared_ptr<void> owner, void* ptr, const detail::ClassInfo* cls);
  // Makes `wrapper` the holder's weak handle and files the holder under its key.
  void Keep(std::unique_ptr<detail::ObjectHolder> holder, v8::Local<v8::Object> wrapper);
  bool DrainDrops();
  void RunPosted();
  void RunTimers();
  void RunMicrotasks();
  void PumpPlatform();
  void RunReported(const char* what, const std::function<void()>& work);
  void SweepRefs();

  JsEnv& env_;
  std::shared_ptr<ILoader> loader_;
  std::function<double()> clock_;
  std::shared_ptr<detail::EnvLink> link_;
  std::unique_ptr<detail::BufferAllocator> allocator_;
  v8::Isolate* isolate_ = nullptr;  // owned: disposed by Dispose()
  v8::Global<v8::Context> context_;
  v8::Global<v8::Private> callableKey_;

  std::vector<char> bound_;
  std::vector<const detail::ClassInfo*> classes_;
  std::unordered_map<std::type_index, const detail::ClassInfo*> byType_;
  std::vector<v8::Global<v8::FunctionTemplate>> templates_;
  std::vector<v8::Global<v8::Function>> constructors_;

  std::unordered_map<detail::HolderKey, std::unique_ptr<detail::ObjectHolder>, detail::HolderKeyHash> objects_;
  std::vector<std::shared_ptr<void>> drops_;  // host objects of collected wrappers, dropped by the next Tick or Reclaim

  detail::HandleTable handles_;
  std::unordered_multimap<int, std::weak_ptr<detail::ValueRef>> refs_;
  std::size_t refsSweepAt_ = 64;

  std::set<std::type_index> shapes_;
  std::unordered_map<const void*, std::weak_ptr<std::vector<std::uint8_t>>> hostBuffers_;
  std::size_t buffersSweepAt_ = 64;

  std::map<std::int32_t, detail::Timer> timers_;
  std::int32_t nextTimerId_ = 1;
  std::uint64_t timerOrder_ = 0;
};

}  // namespace script
