#include "platform/script/env_state.h"

#include <libplatform/libplatform.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <chrono>
#include <thread>

#include "platform/script/bridge_bind.h"
#include "platform/script/buffer_allocator.h"
#include "platform/script/v8_process.h"

namespace script {

namespace {

void ReleaseHostBytes(void*, size_t, void* keep) {
  // The backing store was the last script-side user of the array.
  std::unique_ptr<ByteArray> owned(static_cast<ByteArray*>(keep));
}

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

// ---------------------------------------------------------------- host objects

std::unique_ptr<detail::ObjectHolder> EnvState::NewHolder(std::shared_ptr<void> owner, void* ptr,
                                                          const detail::ClassInfo* cls) {
  return std::make_unique<detail::ObjectHolder>(detail::ObjectHolder{std::move(owner), ptr, cls, this, {}});
}

// The object and class a wrapper is keyed by: the most derived bound class
// when the host knows the object's run-time type.
detail::HolderKey EnvState::MostDerived(const detail::HostRef& ref) const {
  if (ref.dynamicType && *ref.dynamicType != ref.cls->type) {
    if (const detail::ClassInfo* cls = templates_.ByType(std::type_index(*ref.dynamicType)))
      return {ref.dynamicPtr, cls};
  }
  return {ref.ptr, ref.cls};
}

void EnvState::Attach(v8::Local<v8::Object> object, std::shared_ptr<void> owner, void* ptr,
                      const detail::ClassInfo* cls) {
  auto holder = NewHolder(std::move(owner), ptr, cls);
  object->SetAlignedPointerInInternalField(0, this);
  object->SetAlignedPointerInInternalField(1, holder.get());
  wrappers_.Keep(isolate_, std::move(holder), object);
}

v8::Local<v8::Object> EnvState::Wrap(const detail::HostRef& ref) {
  const auto [ptr, cls] = MostDerived(ref);
  if (!IsBound(*cls)) throw BindingError("class is not bound for scripts: " + cls->typeName);
  if (detail::ObjectHolder* known = wrappers_.Find(detail::HolderKey{ptr, cls})) return known->handle.Get(isolate_);
  v8::Local<v8::Object> object;
  if (!templates_.NewInstance(*this, *cls).ToLocal(&object))
    throw BindingError("a wrapper could not be made for " + cls->path);
  Attach(object, ref.object, ptr, cls);
  return object;
}

void EnvState::AdoptConstructed(const v8::FunctionCallbackInfo<v8::Value>& info, const detail::HostRef& ref) {
  if (!ref.ptr) {
    ThrowError("constructor returned no object");
    return;
  }
  auto self = info.This();
  const auto [ptr, cls] = MostDerived(ref);
  if (detail::ObjectHolder* known = wrappers_.Find(detail::HolderKey{ptr, cls})) {
    info.GetReturnValue().Set(known->handle.Get(isolate_));
    return;
  }
  if (cls != ref.cls) {
    info.GetReturnValue().Set(Wrap(ref));
    return;
  }
  Attach(self, ref.object, ptr, cls);
}

v8::Local<v8::Function> EnvState::ConstructorOf(const detail::ClassInfo& cls) {
  return templates_.ConstructorOf(*this, cls);
}

bool EnvState::IsInstance(const detail::HostRef& ref, const detail::ClassInfo& cls) const {
  if (!ref.ptr) return false;
  if (ref.dynamicType) {
    const detail::ClassInfo* dynamic = templates_.ByType(std::type_index(*ref.dynamicType));
    if (dynamic && detail::CastTo(ref.dynamicPtr, dynamic, &cls)) return true;
  }
  return detail::CastTo(ref.ptr, ref.cls, &cls) != nullptr;
}

const detail::ClassInfo* EnvState::ClassOfConstructor(v8::Local<v8::Value> value) const {
  return templates_.ClassOfConstructor(isolate_, value);
}

// -------------------------------------------------------------- host callables

v8::Local<v8::Function> EnvState::WrapCallable(std::shared_ptr<void> fn, const detail::ClassInfo& tag,
                                              v8::FunctionCallback trampoline) {
  void* ptr = fn.get();
  if (detail::ObjectHolder* known = wrappers_.Find(detail::HolderKey{ptr, &tag}))
    return known->handle.Get(isolate_).As<v8::Function>();
  auto holder = NewHolder(std::move(fn), ptr, &tag);
  detail::ObjectHolder* raw = holder.get();
  v8::Local<v8::Function> function;
  if (!v8::Function::New(context(), trampoline, v8::External::New(isolate_, raw)).ToLocal(&function) ||
      !function->SetPrivate(context(), callableKey_.Get(isolate_), v8::External::New(isolate_, raw)).FromMaybe(false)) {
    throw BindingError("a host callback could not be handed to the script");
  }
  wrappers_.Keep(isolate_, std::move(holder), function);
  return function;
}

const std::shared_ptr<void>* EnvState::CallableOf(v8::Local<v8::Function> fn, const detail::ClassInfo& tag) const {
  v8::Local<v8::Value> value;
  if (!fn->GetPrivate(context(), callableKey_.Get(isolate_)).ToLocal(&value) || !value->IsExternal()) return nullptr;
  auto* holder = static_cast<detail::ObjectHolder*>(value.As<v8::External>()->Value());
  return holder->cls == &tag ? &holder->object : nullptr;
}

// ------------------------------------------------------------- script values

std::shared_ptr<detail::ValueRef> EnvState::RefOf(v8::Local<v8::Object> object) {
  const int hash = object->GetIdentityHash();
  auto [first, last] = refs_.equal_range(hash);
  for (auto it = first; it != last;) {
    if (auto ref = it->second.lock()) {
      if (Get(*ref)->StrictEquals(object)) return ref;
      ++it;
    } else {
      it = refs_.erase(it);
    }
  }
  auto ref = std::make_shared<detail::ValueRef>(link_, handles_.Add(isolate_, object));
  refs_.emplace(hash, ref);
  if (refs_.size() >= refsSweepAt_) SweepRefs();
  return ref;
}

void EnvState::SweepRefs() {
  for (auto it = refs_.begin(); it != refs_.end();) it = it->second.expired() ? refs_.erase(it) : std::next(it);
  refsSweepAt_ = std::max<std::size_t>(64, refs_.size() * 2);
}

// --------------------------------------------------------------- byte buffers

v8::Local<v8::ArrayBuffer> EnvState::NewArrayBuffer(const ArrayBuffer& buffer) {
  if (!buffer.Bytes || buffer.Count <= 0 || buffer.Bytes->empty()) return v8::ArrayBuffer::New(isolate_, 0);
  const size_t length = std::min(static_cast<size_t>(buffer.Count), buffer.Bytes->size());
  void* data = buffer.Bytes->data();
  hostBuffers_[data] = buffer.Bytes;
  if (hostBuffers_.size() >= buffersSweepAt_) {
    for (auto it = hostBuffers_.begin(); it != hostBuffers_.end();)
      it = it->second.expired() ? hostBuffers_.erase(it) : std::next(it);
    buffersSweepAt_ = std::max<std::size_t>(64, hostBuffers_.size() * 2);
  }
  auto keep = std::make_unique<ByteArray>(buffer.Bytes);
  auto store = v8::ArrayBuffer::NewBackingStore(data, length, &ReleaseHostBytes, keep.release());
  return v8::ArrayBuffer::New(isolate_, std::move(store));
}

ArrayBuffer EnvState::FromArrayBuffer(v8::Local<v8::ArrayBuffer> buffer) {
  const size_t length = buffer->ByteLength();
  auto store = buffer->GetBackingStore();
  const void* data = store->Data();
  ByteArray bytes = data ? allocator_->Find(data) : nullptr;
  if (!bytes && data) {
    auto it = hostBuffers_.find(data);
    if (it != hostBuffers_.end()) bytes = it->second.lock();
  }
  if (bytes && bytes->data() == data && bytes->size() >= length)
    return ArrayBuffer{std::move(bytes), static_cast<std::int32_t>(length)};
  // Memory the bridge did not hand out (a detached or foreign buffer): copy.
  const auto* begin = static_cast<const std::uint8_t*>(data);
  auto copy = std::make_shared<std::vector<std::uint8_t>>(begin, begin + (data ? length : 0));
  return ArrayBuffer::Over(std::move(copy));
}

// ----------------------------------------------------------- texts and errors

namespace {

constexpr std::size_t kMaxScriptString = static_cast<std::size_t>(v8::String::kMaxLength);
// How much of an error text too long for a script string is kept.
constexpr std::size_t kCutErrorText = 64 * 1024;

// The UTF-16 length V8 would give `text` (its string limit counts those
// units); a stray continuation byte counts nothing here, so a text that still
// does not fit fails in V8 instead.
std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (const unsigned char c : text) {
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The UTF-16 length, counted only when the bytes alone exceed the limit
// (never more units than bytes).
std::size_t UnitsOf(std::string_view text) {
  return text.size() <= kMaxScriptString ? text.size() : Utf16Units(text);
}

bool FitsScriptString(std::string_view text) { return UnitsOf(text) <= kMaxScriptString; }

// The first `limit` bytes of `text`, ending on a character boundary.
std::string_view HeadOf(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end > 0 ? end : limit);  // no boundary at all: invalid UTF-8, cut anywhere
}

std::string CutNote(std::size_t fullBytes) {
  return "... (error text cut: " + std::to_string(fullBytes) + " bytes in all)";
}

}  // namespace

bool EnvState::TryStr(std::string_view text, v8::Local<v8::String>& out) const {
  if (!FitsScriptString(text)) return false;
  // V8 takes at most kMaxLength bytes of UTF-8 at once, though the limit is
  // on the units of the result: longer texts go in pieces cut at characters.
  constexpr std::size_t kPiece = kMaxScriptString / 2;
  v8::Local<v8::String> whole;
  while (true) {
    const std::string_view piece = HeadOf(text, kPiece);
    v8::Local<v8::String> part;
    if (!v8::String::NewFromUtf8(isolate_, piece.data(), v8::NewStringType::kNormal, static_cast<int>(piece.size()))
             .ToLocal(&part)) {
      return false;
    }
    whole = whole.IsEmpty() ? part : v8::String::Concat(isolate_, whole, part);
    text.remove_prefix(piece.size());
    if (text.empty()) break;
  }
  out = whole;
  return true;
}

v8::Local<v8::String> EnvState::Str(std::string_view text) const {
  v8::Local<v8::String> out;
  if (!TryStr(text, out)) throw BindingError("a text is too long for a script string");
  return out;
}

std::string EnvState::Utf8(v8::Local<v8::Value> value) const {
  v8::Local<v8::String> text;
  if (value->IsString()) {
    text = value.As<v8::String>();
  } else if (!value->ToString(context()).ToLocal(&text)) {
    return {};
  }
  const int length = text->Utf8Length(isolate_);
  std::string out(static_cast<size_t>(length), '\0');
  text->WriteUtf8(isolate_, out.data(), length, nullptr,
                  v8::String::NO_NULL_TERMINATION | v8::String::REPLACE_INVALID_UTF8);
  return out;
}

namespace {

// The frames of a V8 stack text ("Error: text\n    at f (a.js:1:2)..."),
// without the exception's own text in front of them.
std::string FramesOf(const std::string& stack, const std::string& message) {
  if (stack.starts_with(message) && (stack.size() == message.size() || stack[message.size()] == '\n'))
    return stack.size() == message.size() ? std::string() : stack.substr(message.size() + 1);
  return stack;
}

}  // namespace

ScriptError EnvState::MakeError(const v8::TryCatch& caught) const {
  if (caught.HasTerminated() || !caught.HasCaught()) {
    if (stopped_) return *stopped_;
    return ScriptError("script execution was terminated", "");
  }
  v8::Local<v8::Value> trace;
  {
    // Formatting the stack can fail in turn (a text too long for a string).
    v8::TryCatch inner(isolate_);
    if (!caught.StackTrace(context()).ToLocal(&trace)) trace = {};
  }
  return Describe(caught.Exception(), WhereOf(caught.Message()), trace);
}

std::string EnvState::WhereOf(v8::Local<v8::Message> origin) const {
  if (origin.IsEmpty()) return {};
  const int line = origin->GetLineNumber(context()).FromMaybe(0);
  v8::Local<v8::Value> name = origin->GetScriptResourceName();
  if (line <= 0 || name.IsEmpty() || name->IsUndefined()) return {};
  return Utf8(name) + ":" + std::to_string(line) + ":" + std::to_string(origin->GetStartColumn(context()).FromMaybe(0) + 1);
}

ScriptError EnvState::Describe(v8::Local<v8::Value> exception, const std::string& where,
                               v8::Local<v8::Value> trace) const {
  std::string message;
  try {
    v8::TryCatch inner(isolate_);
    message = Utf8(exception);
    if (inner.HasCaught()) message = "script exception (its text could not be read)";
  } catch (const std::bad_alloc&) {
    message = "script exception (its text is too long to be read)";
  }
  std::string frames;
  try {
    v8::TryCatch inner(isolate_);
    if (!trace.IsEmpty() && trace->IsString()) frames = FramesOf(Utf8(trace), message);
  } catch (const std::bad_alloc&) {
    frames.clear();
  }
  // `where` the exception was raised (debugpath:line:column) leads the
  // stack: a syntax error or a thrown non-error has no frame that says so.
  // The top frame may name the line with another column (where the error
  // was made rather than thrown): that says where well enough.
  const std::string line = where.substr(0, where.rfind(':') + 1);
  if (!where.empty() && frames.substr(0, frames.find('\n')).find(line) == std::string::npos) {
    frames = "    at " + where + (frames.empty() ? "" : "\n" + frames);
  }
  return ScriptError(message, frames);
}

v8::Local<v8::Value> EnvState::ErrorValue(std::string_view message) const noexcept {
  v8::Local<v8::String> text;
  if (!TryStr(message, text)) {
    // Raising the error must not fail in turn: keep the head and say so.
    try {
      if (!TryStr(std::string(HeadOf(message, kCutErrorText)) + CutNote(message.size()), text)) text = {};
    } catch (...) {
      text = {};
    }
    if (text.IsEmpty()) text = v8::String::NewFromUtf8Literal(isolate_, "(an error text too long for a script string)");
  }
  return v8::Exception::Error(text);
}

std::string EnvState::HostErrorText(std::string_view what, std::string_view where) {
  std::string message = "c# exception:";
  // Cut before copying: the text may be most of the memory there is.
  if (UnitsOf(what) + UnitsOf(where) + 20 <= kMaxScriptString) message.append(what);
  else message.append(HeadOf(what, kCutErrorText)).append(CutNote(what.size()));
  message.append(",stack:").append(where);
  return message;
}

void EnvState::ThrowError(std::string_view message) const noexcept { isolate_->ThrowException(ErrorValue(message)); }

}  // namespace script
