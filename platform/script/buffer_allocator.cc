#include "platform/script/buffer_allocator.h"

#include <vector>

namespace script::detail {

void* BufferAllocator::Allocate(size_t length) {
  // V8 takes null as "out of memory" (a RangeError for the script); an
  // exception must not unwind through it.
  try {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(length);
    if (length == 0) bytes->reserve(1);  // a distinct address for the map
    void* data = bytes->data();
    std::lock_guard lock(mu_);
    live_.emplace(data, std::move(bytes));
    return data;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void BufferAllocator::Free(void* data, size_t) {
  ByteArray released;  // freed outside the lock
  std::lock_guard lock(mu_);
  auto it = live_.find(data);
  if (it == live_.end()) return;
  released = std::move(it->second);
  live_.erase(it);
}

ByteArray BufferAllocator::Find(const void* data) const {
  std::lock_guard lock(mu_);
  auto it = live_.find(data);
  return it == live_.end() ? nullptr : it->second;
}

}  // namespace script::detail
