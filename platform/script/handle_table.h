#pragma once
// Persistent handles to script values, owned by their environment and named
// by slot numbers, so holders on any thread never own a V8 handle themselves.
// Used on the environment's thread only.

#include <v8.h>

#include <cstdint>
#include <vector>

namespace script::detail {

class HandleTable {
 public:
  std::uint32_t Add(v8::Isolate* isolate, v8::Local<v8::Value> value);
  [[nodiscard]] v8::Local<v8::Value> Get(v8::Isolate* isolate, std::uint32_t slot) const {
    return slots_[slot].Get(isolate);
  }
  void Release(std::uint32_t slot);
  void Clear();
  [[nodiscard]] std::size_t live() const { return slots_.size() - free_.size(); }

 private:
  std::vector<v8::Global<v8::Value>> slots_;
  std::vector<std::uint32_t> free_;
};

}  // namespace script::detail
