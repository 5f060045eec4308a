#pragma once
// V8's serializer delegates, kept in a file of their own: Debian's libnode is
// built without RTTI, so classes derived from V8 classes are compiled with
// -fno-rtti and reach the rest of the bridge only through these plain hooks.

#include <v8.h>

#include <cstdint>
#include <vector>

namespace script::detail {

struct SerializeHooks {
  void* context;
  // Writes nothing itself: returns false (with a script exception thrown)
  // when `object` cannot be carried, else its index among the host objects.
  bool (*writeHost)(void* context, v8::Local<v8::Object> object, std::uint32_t& index);
};

struct DeserializeHooks {
  void* context;
  v8::MaybeLocal<v8::Object> (*readHost)(void* context, std::uint32_t index);
};

// False with a script exception pending when the value cannot be copied.
bool Serialize(v8::Isolate* isolate, v8::Local<v8::Context> context, v8::Local<v8::Value> value,
               const SerializeHooks& hooks, std::vector<std::uint8_t>& out);
v8::MaybeLocal<v8::Value> Deserialize(v8::Isolate* isolate, v8::Local<v8::Context> context,
                                      const std::vector<std::uint8_t>& data, const DeserializeHooks& hooks);

}  // namespace script::detail
