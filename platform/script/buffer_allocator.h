#pragma once
// Backs every ArrayBuffer a script makes with a host byte array, so a
// script-made buffer reaches host code as that same array (no copy). V8 may
// free buffers on its own threads, hence the lock.

#include <v8.h>

#include <mutex>
#include <unordered_map>

#include "platform/script/array_buffer.h"

namespace script::detail {

class BufferAllocator final : public v8::ArrayBuffer::Allocator {
 public:
  void* Allocate(size_t length) override;
  void* AllocateUninitialized(size_t length) override { return Allocate(length); }
  void Free(void* data, size_t length) override;

  // The array behind memory this allocator handed out, while V8 holds it.
  [[nodiscard]] ByteArray Find(const void* data) const;

 private:
  mutable std::mutex mu_;
  std::unordered_map<const void*, ByteArray> live_;
};

}  // namespace script::detail
