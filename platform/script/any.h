#pragma once
// A value of any kind the bridge can pass, for host members and collections
// that take "any value". From script: undefined, null, booleans, numbers,
// BigInts, strings and ArrayBuffers become host values; host wrappers become
// host objects; other objects and functions stay references to the script
// value. A plain object or array is also copied (structured clone) when it
// becomes an Any, and that copy is what another environment receives: script
// values never cross as handles of another isolate.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/script/array_buffer.h"
#include "platform/script/host_ref.h"

namespace script {

namespace detail {
class ValueRef;
struct ValueCopy;
struct ScriptRef {
  std::shared_ptr<ValueRef> ref;
  std::shared_ptr<const ValueCopy> copy;  // null for functions
};
}  // namespace detail

class Any {
 public:
  enum class Kind : std::uint8_t { Undefined, Null, Boolean, Number, BigInt, String, Buffer, Object, Script };

  Any() = default;
  static Any Null();
  static Any Bool(bool value);
  static Any Number(double value);
  // A Number when |value| <= 2^53, else a BigInt.
  static Any Integer(std::int64_t value);
  static Any BigInt(std::int64_t value);
  static Any String(std::string value);
  static Any Buffer(ArrayBuffer value);
  template <class T>
  static Any Object(const std::shared_ptr<T>& object) {
    if (!object) return Null();
    return FromHost(detail::MakeHostRef(object));
  }

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] bool IsNullish() const { return kind_ == Kind::Undefined || kind_ == Kind::Null; }
  [[nodiscard]] bool AsBool() const;             // false unless Boolean
  [[nodiscard]] double AsNumber() const;         // Number or BigInt; else 0
  [[nodiscard]] std::int64_t AsInteger() const;  // Number (truncated) or BigInt; else 0
  [[nodiscard]] const std::string& AsString() const;  // empty unless String
  [[nodiscard]] ArrayBuffer AsBuffer() const;         // empty unless Buffer
  // The host object as a T (or a class derived from it), else null.
  template <class T>
  [[nodiscard]] std::shared_ptr<T> AsObject() const {
    const auto* ref = std::get_if<detail::HostRef>(&value_);
    if (!ref) return nullptr;
    T* p = detail::HostCast<T>(*ref);
    return p ? std::shared_ptr<T>(ref->object, p) : nullptr;
  }

  // Equality is by value for primitives, texts and BigInts, by identity for
  // buffers (same array), host objects and script values.
  friend bool operator==(const Any& a, const Any& b);
  [[nodiscard]] std::size_t Hash() const;

  // Bridge internals.
  static Any FromHost(detail::HostRef ref);
  static Any FromScript(detail::ScriptRef ref);
  [[nodiscard]] const detail::HostRef* host() const { return std::get_if<detail::HostRef>(&value_); }
  [[nodiscard]] const detail::ScriptRef* script() const { return std::get_if<detail::ScriptRef>(&value_); }

 private:
  Kind kind_ = Kind::Undefined;
  std::variant<std::monostate, bool, double, std::int64_t, std::string, ArrayBuffer, detail::HostRef, detail::ScriptRef>
      value_;
};

struct AnyHash {
  std::size_t operator()(const Any& a) const { return a.Hash(); }
};

}  // namespace script
