#pragma once
// JsWorker.Package: the message record that crosses between a main and a
// worker environment. The host carries it without reading its fields. Its
// values cross as the bridge passes any value to another environment:
// primitives, texts, BigInts, byte buffers (sharing their array) and host
// objects as host values, plain objects and arrays as structured copies.
// Either thread may read or write a field at any time, so each access is
// one step under the record's own lock.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/script/any.h"
#include "platform/script/array_buffer.h"
#include "src/script_host/js_worker_type.h"

namespace js_worker_nested {

class Package {
 public:
  [[nodiscard]] Type type() const;
  void set_type(Type type);
  [[nodiscard]] script::Any value() const;
  void set_value(script::Any value);
  [[nodiscard]] script::Any info() const;
  void set_info(script::Any info);
  [[nodiscard]] std::int32_t id() const;
  void set_id(std::int32_t id);

  // A new array holding the buffer's first Count bytes (absent for an absent buffer).
  static script::ByteArray ToBytes(const std::shared_ptr<script::ArrayBuffer>& buffer);
  // A buffer over the same array (no copy) whose count is its length (absent for an absent array).
  static std::shared_ptr<script::ArrayBuffer> ToArrayBuffer(const script::ByteArray& bytes);

 private:
  mutable std::mutex mu_;
  Type type_ = Type::Unknown;
  script::Any value_;
  script::Any info_;
  std::int32_t id_ = -1;
};

}  // namespace js_worker_nested
