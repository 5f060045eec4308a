#include "src/script_host/js_worker_package.h"

#include <algorithm>

namespace js_worker_nested {

Type Package::type() const {
  std::lock_guard lock(mu_);
  return type_;
}

void Package::set_type(Type type) {
  std::lock_guard lock(mu_);
  type_ = type;
}

script::Any Package::value() const {
  std::lock_guard lock(mu_);
  return value_;
}

void Package::set_value(script::Any value) {
  std::lock_guard lock(mu_);
  std::swap(value_, value);  // the old value goes after the lock is let go
}

script::Any Package::info() const {
  std::lock_guard lock(mu_);
  return info_;
}

void Package::set_info(script::Any info) {
  std::lock_guard lock(mu_);
  std::swap(info_, info);
}

std::int32_t Package::id() const {
  std::lock_guard lock(mu_);
  return id_;
}

void Package::set_id(std::int32_t id) {
  std::lock_guard lock(mu_);
  id_ = id;
}

script::ByteArray Package::ToBytes(const std::shared_ptr<script::ArrayBuffer>& buffer) {
  if (!buffer) return nullptr;
  if (!buffer->Bytes) return std::make_shared<std::vector<std::uint8_t>>();
  // The bytes in use, not the whole array: a buffer may sit over a longer one.
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(buffer->Count, 0)), buffer->Bytes->size());
  return std::make_shared<std::vector<std::uint8_t>>(buffer->Bytes->begin(),
                                                     buffer->Bytes->begin() + static_cast<std::ptrdiff_t>(count));
}

std::shared_ptr<script::ArrayBuffer> Package::ToArrayBuffer(const script::ByteArray& bytes) {
  if (!bytes) return nullptr;
  return std::make_shared<script::ArrayBuffer>(script::ArrayBuffer::Over(bytes));
}

}  // namespace js_worker_nested
