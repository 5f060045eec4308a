// An environment's host objects and byte buffers: the wrappers that hold
// host objects for scripts, and the host bytes behind script ArrayBuffers.
#include "platform/script/env_state.h"

#include <algorithm>
#include <cstdint>

#include "platform/script/buffer_allocator.h"

namespace script {

namespace {

// Deletes the ByteArray that NewArrayBuffer released into the backing store. That drops one share
// of the bytes; they live on while the host holds another.
void ReleaseHostBytes(void*, size_t, void* keep) {
  // The backing store was the last script-side user of the array.
  std::unique_ptr<ByteArray> owned(static_cast<ByteArray*>(keep));
}

}  // namespace

// ---------------------------------------------------------------- host objects

// The object and class a wrapper is keyed by: the most derived bound class
// when the host knows the object's run-time type.
detail::HolderKey EnvState::MostDerived(const detail::HostRef& ref) const {
  // Pointer and class change together, since a base part may lie at another address than the whole
  // object. An object reached through two bound bases thus gets one key; if its run-time type is
  // not bound, the declared pair stands.
  if (ref.dynamicType && *ref.dynamicType != ref.cls->type) {
    if (const detail::ClassInfo* cls = templates_.ByType(std::type_index(*ref.dynamicType)))
      return {ref.dynamicPtr, cls};
  }
  return {ref.ptr, ref.cls};
}

void EnvState::Attach(v8::Local<v8::Object> object, detail::ObjectHolder& holder) {
  int fields[] = {0, 1};
  void* values[] = {this, &holder};
  object->SetAlignedPointerInInternalFields(2, fields, values);
  detail::WrapperTable::Keep(isolate_, holder, object);
}

v8::Local<v8::Object> EnvState::Wrap(detail::HostRef ref) {
  const auto key = MostDerived(ref);
  if (!IsBound(*key.cls)) throw BindingError("class is not bound for scripts: " + key.cls->typeName);
  const auto [holder, filed] = wrappers_.FindOrFile(key, std::move(ref.object), this);
  // Already wrapped: scripts get the same wrapper again, so comparing two references to one host
  // object with === holds.
  if (!filed) return holder->handle.Get(isolate_);
  v8::Local<v8::Object> object;
  if (!templates_.NewInstance(*this, *key.cls).ToLocal(&object)) {
    // The holder was filed before its wrapper existed. Left in the table, it would make the next
    // Wrap of this object return an empty handle.
    wrappers_.Forget(holder);
    throw BindingError("a wrapper could not be made for " + key.cls->path);
  }
  Attach(object, *holder);
  return object;
}

// Settles what a script's `new` yields. An object that already has a wrapper gives that wrapper,
// and one whose run-time class is a different bound class gets a wrapper of that class; either
// replaces `this` as the result. Otherwise `this` itself becomes the wrapper.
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
  Attach(self, *wrappers_.FindOrFile({ptr, cls}, std::shared_ptr<void>(ref.object), this).first);
}

v8::Local<v8::Function> EnvState::ConstructorOf(const detail::ClassInfo& cls) {
  return templates_.ConstructorOf(*this, cls);
}

// The run-time type is tried first, so an object handed over as its base still counts as an
// instance of a bound derived class. The declared class decides when that gives no match.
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

// --------------------------------------------------------------- byte buffers

v8::Local<v8::ArrayBuffer> EnvState::NewArrayBuffer(const ArrayBuffer& buffer) {
  if (!buffer.Bytes || buffer.Count <= 0 || buffer.Bytes->empty()) return v8::ArrayBuffer::New(isolate_, 0);
  const size_t length = std::min(static_cast<size_t>(buffer.Count), buffer.Bytes->size());
  void* data = buffer.Bytes->data();
  // Remembers the array by the address of its bytes, so FromArrayBuffer can find it again. The
  // entry is weak and keeps nothing alive; the backing store's own share does that.
  hostBuffers_[data] = buffer.Bytes;
  if (hostBuffers_.size() >= buffersSweepAt_) {
    for (auto it = hostBuffers_.begin(); it != hostBuffers_.end();)
      it = it->second.expired() ? hostBuffers_.erase(it) : std::next(it);
    // Doubling spreads the cost of sweeps over many insertions: with 50 live entries left the next
    // sweep comes at 100, with 20 left at 64.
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
  // An address alone proves little, as an array may have moved its bytes since it was filed, so
  // pointer and size are checked again. On a match both sides share the memory: a 40-byte buffer
  // over a 100-byte array comes back as that array with a Count of 40.
  if (bytes && bytes->data() == data && bytes->size() >= length)
    return ArrayBuffer{std::move(bytes), static_cast<std::int32_t>(length)};
  // Memory the bridge did not hand out (a detached or foreign buffer): copy.
  const auto* begin = static_cast<const std::uint8_t*>(data);
  auto copy = std::make_shared<std::vector<std::uint8_t>>(begin, begin + (data ? length : 0));
  return ArrayBuffer::Over(std::move(copy));
}

}  // namespace script
