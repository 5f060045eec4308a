/*
 * Turns script values into bytes and back with V8's serializer, leaving host objects to the
 * caller's hooks. The stream holds just a 32-bit index for a host object, so the bytes can be read
 * back only together with the list those indexes refer to. Writer and Reader keep references to
 * the hooks and live for a single call.
 */
#include "platform/script/v8_delegates.h"

namespace script::detail {

namespace {

class Writer final : public v8::ValueSerializer::Delegate {
 public:
  Writer(v8::Isolate* isolate, const SerializeHooks& hooks) : isolate_(isolate), hooks_(hooks) {}
  void set_serializer(v8::ValueSerializer* serializer) { serializer_ = serializer; }

  void ThrowDataCloneError(v8::Local<v8::String> message) override {
    isolate_->ThrowException(v8::Exception::Error(message));
  }
  v8::Maybe<bool> WriteHostObject(v8::Isolate*, v8::Local<v8::Object> object) override {
    std::uint32_t index = 0;
    // Nothing tells V8 that an exception is pending; no index is written then.
    if (!hooks_.writeHost(hooks_.context, object, index)) return v8::Nothing<bool>();
    serializer_->WriteUint32(index);
    return v8::Just(true);
  }

 private:
  v8::Isolate* isolate_;
  const SerializeHooks& hooks_;
  v8::ValueSerializer* serializer_ = nullptr;
};

class Reader final : public v8::ValueDeserializer::Delegate {
 public:
  Reader(v8::Isolate* isolate, const DeserializeHooks& hooks) : isolate_(isolate), hooks_(hooks) {}
  void set_deserializer(v8::ValueDeserializer* deserializer) { deserializer_ = deserializer; }

  v8::MaybeLocal<v8::Object> ReadHostObject(v8::Isolate*) override {
    std::uint32_t index = 0;
    if (!deserializer_->ReadUint32(&index)) {
      isolate_->ThrowException(
          v8::Exception::Error(v8::String::NewFromUtf8Literal(isolate_, "a copied value is damaged")));
      return {};
    }
    return hooks_.readHost(hooks_.context, index);
  }

 private:
  v8::Isolate* isolate_;
  const DeserializeHooks& hooks_;
  v8::ValueDeserializer* deserializer_ = nullptr;
};

}  // namespace

bool Serialize(v8::Isolate* isolate, v8::Local<v8::Context> context, v8::Local<v8::Value> value,
               const SerializeHooks& hooks, std::vector<std::uint8_t>& out) {
  Writer writer(isolate, hooks);
  v8::ValueSerializer serializer(isolate, &writer);
  // The serializer takes its delegate on construction and the delegate needs the serializer to
  // write indexes, so the link back is set here, before WriteValue can reach a host object.
  writer.set_serializer(&serializer);
  serializer.WriteHeader();
  // A failure returns before `out` is touched, and the serializer's destructor frees its own
  // buffer.
  if (!serializer.WriteValue(context, value).FromMaybe(false)) return false;
  auto [buffer, size] = serializer.Release();
  out.assign(buffer, buffer + size);
  // Release passed the buffer to this function, so it goes back through the delegate that
  // allocated it, once its bytes are copied.
  writer.FreeBufferMemory(buffer);
  return true;
}

v8::MaybeLocal<v8::Value> Deserialize(v8::Isolate* isolate, v8::Local<v8::Context> context,
                                      const std::vector<std::uint8_t>& data, const DeserializeHooks& hooks) {
  Reader reader(isolate, hooks);
  v8::ValueDeserializer deserializer(isolate, data.data(), data.size(), &reader);
  reader.set_deserializer(&deserializer);
  // The header comes first in the stream and tells V8 the format version by which ReadValue
  // decodes the rest.
  if (!deserializer.ReadHeader(context).FromMaybe(false)) return {};
  return deserializer.ReadValue(context);
}

}  // namespace script::detail
