#pragma once
// Argument and result types of the SQLite layer's script bindings.

#include <v8.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/script/bind.h"
#include "platform/script/binding_args.h"
#include "src/db/sqlite3.h"
#include "src/db/sqlite_exception.h"
#include "src/db/sqlite_handle.h"
#include "src/db/sqlite_value.h"

namespace db_bind {

// A handle argument of the raw bindings: a handle object, or what a script
// may pass in its place (null, a number), which names no live handle.
struct HandleArg {
  std::optional<SQLiteHandle> handle;
  // The native pointer while the handle is live, else null; with
  // `scriptOwned`, also null when the layer owns the object.
  [[nodiscard]] SQLite3::DbHandle Database(bool scriptOwned = false) const;
  [[nodiscard]] SQLite3::StmtHandle Statement(bool scriptOwned = false) const;
  // The same, raising SQLiteException Misuse instead of giving null.
  [[nodiscard]] SQLite3::DbHandle RequireDatabase() const;
  [[nodiscard]] SQLite3::StmtHandle RequireStatement() const;
};

// The out argument of the raw open and prepare bindings: an object whose
// `value` receives the handle. Unlike the bridge's out parameters it cannot be
// left out, so no handle is ever made that the script cannot reach.
struct OutHandle {
  v8::Local<v8::Object> holder;
  script::EnvState* state;
  // Registers `pointer` as the script's and stores its handle (null for none).
  // When the object refuses the value, the native object is closed again and
  // false is returned.
  bool Give(SQLite3::DbHandle db) const;
  bool Give(SQLite3::StmtHandle stmt) const;
  void Clear() const;
};

// The script form of a native handle: null for none.
[[nodiscard]] std::optional<SQLiteHandle> ScriptHandle(const void* pointer, SQLiteHandle::Kind kind);

using script::NewArray;
using script::NullableText;

// A text as NUL-terminated UTF-16 code units, or null.
struct NullableUtf16 {
  std::optional<std::u16string> value;
  [[nodiscard]] const char16_t* CStr() const { return value ? value->c_str() : nullptr; }
  // The length in bytes, without the terminator.
  [[nodiscard]] int32_t ByteLength() const { return value ? static_cast<int32_t>(value->size() * 2) : 0; }
};

// Bytes from a host byte array, an ArrayBuffer or a view over one, or null.
struct BytesArg {
  std::optional<::Bytes> value;
};

// Texts the library returns; a null pointer reaches scripts as null.
struct NativeUtf8 {
  const char* text = nullptr;
  int32_t length = -1;  // -1: up to the terminator
};
struct NativeUtf16 {
  const char16_t* text = nullptr;
};

// A constructor form that takes any arguments and refuses them with the
// binding layer's message, naming the class as the layer's namespace does
// ("SQLite.SQLiteReader").
template <class T>
auto RefuseConstruction(const std::string& qualifiedName) {
  return [message = "invalid arguments to " + qualifiedName + " constructor"](
             const script::Rest<v8::Local<v8::Value>>&) -> std::shared_ptr<T> { throw script::BindingError(message); };
}

}  // namespace db_bind

namespace script {

template <>
struct Converter<db_bind::HandleArg> {
  static bool Is(EnvState& st, v8::Local<v8::Value> v);
  static db_bind::HandleArg From(EnvState& st, v8::Local<v8::Value> v);
};

template <>
struct Converter<db_bind::OutHandle> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsObject(); }
  static db_bind::OutHandle From(EnvState& st, v8::Local<v8::Value> v) { return {v.As<v8::Object>(), &st}; }
};

template <>
struct Converter<db_bind::NullableUtf16> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsString() || v->IsNullOrUndefined(); }
  static db_bind::NullableUtf16 From(EnvState& st, v8::Local<v8::Value> v);
};

template <>
struct Converter<db_bind::BytesArg> {
  static bool Is(EnvState& st, v8::Local<v8::Value> v);
  static db_bind::BytesArg From(EnvState& st, v8::Local<v8::Value> v);
};

template <>
struct Converter<db_bind::NativeUtf8> {
  static v8::Local<v8::Value> To(EnvState& st, const db_bind::NativeUtf8& v);
};

template <>
struct Converter<db_bind::NativeUtf16> {
  static v8::Local<v8::Value> To(EnvState& st, const db_bind::NativeUtf16& v);
};

// Values to bind and values read: null, booleans, numbers (an integer in
// 32 bits as a 32-bit integer, another integer as 64 bits, else a double),
// BigInts (64 bits), texts, byte arrays and buffers, and the host's time,
// decimal and GUID objects; anything else is kept as a value of its type
// name, which the command refuses to store.
template <>
struct Converter<SQLiteValue> {
  static bool Is(EnvState&, v8::Local<v8::Value>) { return true; }
  static SQLiteValue From(EnvState& st, v8::Local<v8::Value> v);
  static v8::Local<v8::Value> To(EnvState& st, const SQLiteValue& v);
};

// A type descriptor is the type's name: "Int64", "Byte[]", "DateTime", ...,
// or the name of a bound enumeration ("SQLite3.ColType").
template <>
struct Converter<SQLiteType> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsString(); }
  static SQLiteType From(EnvState& st, v8::Local<v8::Value> v) {
    std::string name = st.Utf8(v);
    return script::IsEnum(name) ? SQLiteType::Enum(std::move(name)) : SQLiteType::FromName(name);
  }
  static v8::Local<v8::Value> To(EnvState& st, const SQLiteType& v) { return st.Str(v.FullName()); }
};

}  // namespace script
