#pragma once
// Argument types of the data utilities' script bindings.

#include <optional>
#include <string>
#include <string_view>

#include "platform/script/bind.h"
#include "src/util/byte_array.h"

namespace util {

// A text or null, which must be given: unlike std::optional it cannot be left
// out, so a call with too few arguments matches no form.
struct NullableText {
  std::optional<std::string> value;
  [[nodiscard]] std::optional<std::string_view> View() const {
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
  }
  [[nodiscard]] const std::string& Require(const char* paramName) const {
    if (!value) throw ArgumentNullError(paramName);
    return *value;
  }
};

// A new host byte array holding `bytes`.
inline ByteArray NewArray(Bytes bytes) { return std::make_shared<Bytes>(std::move(bytes)); }

}  // namespace util

template <>
struct script::Converter<util::NullableText> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsString() || v->IsNullOrUndefined(); }
  static util::NullableText From(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsNullOrUndefined()) return {};
    return {Converter<std::string>::From(st, v)};
  }
  static v8::Local<v8::Value> To(EnvState& st, const util::NullableText& v) {
    return Converter<std::optional<std::string>>::To(st, v.value);
  }
};
