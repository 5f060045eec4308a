#pragma once
// Argument and result forms that the bindings of several subsystems share.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/script/converters.h"

namespace script {

// A text or null, which must be given: unlike std::optional it cannot be left
// out, so a call with too few arguments matches no form.
struct NullableText {
  std::optional<std::string> value;
  // The text for a C interface: a null pointer for null.
  [[nodiscard]] const char* CStr() const { return value ? value->c_str() : nullptr; }
  [[nodiscard]] std::optional<std::string_view> View() const {
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
  }
};

// A new host byte array (a script ByteArray) holding `bytes`.
[[nodiscard]] inline ByteArray NewArray(Bytes bytes) { return std::make_shared<Bytes>(std::move(bytes)); }

template <>
struct Converter<NullableText> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsString() || v->IsNullOrUndefined(); }
  static NullableText From(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsNullOrUndefined()) return {};
    return {Converter<std::string>::From(st, v)};
  }
  static v8::Local<v8::Value> To(EnvState& st, const NullableText& v) {
    return Converter<std::optional<std::string>>::To(st, v.value);
  }
};

}  // namespace script
