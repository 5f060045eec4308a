/*
 * Builds, reads, compares and hashes tagged values. Each factory sets the kind and the matching
 * variant alternative together, which lets operator== and Hash choose std::get by kind alone; a
 * new factory must keep that pairing. The As accessors look at the stored alternative instead and
 * return a neutral value on a mismatch rather than throw.
 */
#include "platform/script/any.h"

#include <cmath>
#include <functional>

namespace script {

namespace {
constexpr double kMaxSafeInteger = 9007199254740992.0;  // 2^53
// AsString returns a reference, so its fallback must outlive the call.
const std::string kEmpty;
}  // namespace

Any Any::Null() {
  Any a;
  a.kind_ = Kind::Null;
  return a;
}

Any Any::Bool(bool value) {
  Any a;
  a.kind_ = Kind::Boolean;
  a.value_ = value;
  return a;
}

Any Any::Number(double value) {
  Any a;
  a.kind_ = Kind::Number;
  a.value_ = value;
  return a;
}

Any Any::Integer(std::int64_t value) {
  // Compare the integer itself: 2^53 + 1 rounds to 2^53 as a double.
  const auto safe = static_cast<std::int64_t>(kMaxSafeInteger);
  // Within this range each integer has an exact double. 9007199254740992 becomes a Number,
  // 9007199254740993 a BigInt.
  if (value >= -safe && value <= safe) return Number(static_cast<double>(value));
  return BigInt(value);
}

Any Any::BigInt(std::int64_t value) {
  Any a;
  a.kind_ = Kind::BigInt;
  a.value_ = value;
  return a;
}

Any Any::String(std::string value) {
  Any a;
  a.kind_ = Kind::String;
  a.value_ = std::move(value);
  return a;
}

Any Any::Buffer(ArrayBuffer value) {
  Any a;
  a.kind_ = Kind::Buffer;
  a.value_ = std::move(value);
  return a;
}

Any Any::FromHost(detail::HostRef ref) {
  // A null pointer becomes Null, so a value of kind Object made here has a non-null ptr.
  if (!ref.ptr) return Null();
  Any a;
  a.kind_ = Kind::Object;
  a.value_ = std::move(ref);
  return a;
}

Any Any::FromScript(detail::ScriptRef ref) {
  Any a;
  a.kind_ = Kind::Script;
  a.value_ = std::move(ref);
  return a;
}

bool Any::AsBool() const {
  const bool* b = std::get_if<bool>(&value_);
  return b && *b;
}

double Any::AsNumber() const {
  if (const double* d = std::get_if<double>(&value_)) return *d;
  // A BigInt beyond 2^53 may be rounded here; AsInteger returns it exactly.
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
  return 0;
}

std::int64_t Any::AsInteger() const {
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value_)) return *i;
  // NaN and the infinities give 0, since casting them to an integer is undefined. The cast drops
  // the fraction, so -2.9 gives -2.
  if (const double* d = std::get_if<double>(&value_)) return std::isfinite(*d) ? static_cast<std::int64_t>(*d) : 0;
  return 0;
}

const std::string& Any::AsString() const {
  const std::string* s = std::get_if<std::string>(&value_);
  return s ? *s : kEmpty;
}

ArrayBuffer Any::AsBuffer() const {
  const ArrayBuffer* b = std::get_if<ArrayBuffer>(&value_);
  return b ? *b : ArrayBuffer{};
}

bool operator==(const Any& a, const Any& b) {
  // Kinds are never converted for comparison: Number 1 and BigInt 1 differ, as do Undefined and
  // Null.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Any::Kind::Undefined:
    case Any::Kind::Null:
      return true;
    case Any::Kind::Boolean:
      return std::get<bool>(a.value_) == std::get<bool>(b.value_);
    case Any::Kind::Number:
      // Plain double comparison: 0 equals -0, and NaN does not equal itself.
      return std::get<double>(a.value_) == std::get<double>(b.value_);
    case Any::Kind::BigInt:
      return std::get<std::int64_t>(a.value_) == std::get<std::int64_t>(b.value_);
    case Any::Kind::String:
      return std::get<std::string>(a.value_) == std::get<std::string>(b.value_);
    case Any::Kind::Buffer: {
      const auto& x = std::get<ArrayBuffer>(a.value_);
      const auto& y = std::get<ArrayBuffer>(b.value_);
      // The contents are not compared: two arrays with the same bytes differ, and so do two views
      // of one array with different counts.
      return x.Bytes == y.Bytes && x.Count == y.Count;
    }
    case Any::Kind::Object:
      return std::get<detail::HostRef>(a.value_).object == std::get<detail::HostRef>(b.value_).object;
    case Any::Kind::Script:
      return std::get<detail::ScriptRef>(a.value_).ref == std::get<detail::ScriptRef>(b.value_).ref;
  }
  return false;
}

std::size_t Any::Hash() const {
  // Mixing in the kind spreads values such as Boolean false and Number 0, which could otherwise
  // share a hash.
  const std::size_t k = static_cast<std::size_t>(kind_) * 0x9e3779b97f4a7c15ULL;
  switch (kind_) {
    case Kind::Undefined:
    case Kind::Null:
      return k;
    case Kind::Boolean:
      return k ^ std::hash<bool>{}(std::get<bool>(value_));
    case Kind::Number:
      return k ^ std::hash<double>{}(std::get<double>(value_));
    case Kind::BigInt:
      return k ^ std::hash<std::int64_t>{}(std::get<std::int64_t>(value_));
    case Kind::String:
      return k ^ std::hash<std::string>{}(std::get<std::string>(value_));
    case Kind::Buffer:
      // Count is left out, which is allowed because equal buffers share the array. Views of 4 and
      // 8 bytes over one array collide, and operator== separates them.
      return k ^ std::hash<const void*>{}(std::get<ArrayBuffer>(value_).Bytes.get());
    case Kind::Object:
      return k ^ std::hash<const void*>{}(std::get<detail::HostRef>(value_).object.get());
    case Kind::Script:
      return k ^ std::hash<const void*>{}(std::get<detail::ScriptRef>(value_).ref.get());
  }
  return k;
}

}  // namespace script
