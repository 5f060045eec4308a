#include "src/db/bind_args.h"

#include <cmath>
#include <cstring>

#include "platform/script/env_state.h"

namespace db_bind {

namespace {

SQLiteException Misuse() { return SQLiteException::New(SQLite3::Result::Misuse, "Misuse"); }

// The type name a value that cannot be stored is reported with.
std::string TypeNameOf(script::EnvState& st, v8::Local<v8::Value> v) {
  if (const std::string* bound = st.BoundClassName(v)) return *bound;
  if (v->IsObject()) return st.Utf8(v.As<v8::Object>()->GetConstructorName());
  if (v->IsSymbol()) return "Symbol";
  return "value";
}

}  // namespace

SQLite3::DbHandle HandleArg::Database(bool scriptOwned) const {
  return handle ? handle->LiveDatabase(scriptOwned) : nullptr;
}

SQLite3::StmtHandle HandleArg::Statement(bool scriptOwned) const {
  return handle ? handle->LiveStatement(scriptOwned) : nullptr;
}

SQLite3::DbHandle HandleArg::RequireDatabase() const {
  SQLite3::DbHandle db = Database();
  if (db == nullptr) throw Misuse();
  return db;
}

SQLite3::StmtHandle HandleArg::RequireStatement() const {
  SQLite3::StmtHandle stmt = Statement();
  if (stmt == nullptr) throw Misuse();
  return stmt;
}

namespace {

bool Store(script::EnvState& st, const v8::Local<v8::Object>& holder, const std::optional<SQLiteHandle>& handle) {
  // A setter that throws leaves its error to the script.
  const v8::Local<v8::Value> value = script::Converter<std::optional<SQLiteHandle>>::To(st, handle);
  return holder->Set(st.context(), st.Str("value"), value).FromMaybe(false);
}

// Registers a new native object as the script's and stores its handle; when
// the holder refuses it, `release` closes the object again.
template <class Native>
bool GiveNew(script::EnvState& st, const v8::Local<v8::Object>& holder, Native native, SQLiteHandle::Kind kind,
             SQLite3::Result (*release)(Native)) {
  if (native == nullptr) return Store(st, holder, std::nullopt);
  const SQLiteHandle handle = SQLiteHandle::Register(native, kind, SQLiteHandle::Owner::Script);
  if (Store(st, holder, handle)) return true;
  SQLiteHandle::Unregister(native);
  release(native);
  return false;
}

}  // namespace

bool OutHandle::Give(SQLite3::DbHandle db) const {
  return GiveNew(*state, holder, db, SQLiteHandle::Kind::Database, &SQLite3::Close);
}

bool OutHandle::Give(SQLite3::StmtHandle stmt) const {
  return GiveNew(*state, holder, stmt, SQLiteHandle::Kind::Statement, &SQLite3::Finalize);
}

void OutHandle::Clear() const { Store(*state, holder, std::nullopt); }

std::optional<SQLiteHandle> ScriptHandle(const void* pointer, SQLiteHandle::Kind kind) {
  return SQLiteHandle::Of(pointer, kind);
}

}  // namespace db_bind

namespace script {

bool Converter<db_bind::HandleArg>::Is(EnvState& st, v8::Local<v8::Value> v) {
  return v->IsNullOrUndefined() || v->IsNumber() || v->IsBigInt() ||
         st.Unwrap<SQLiteHandle>(v) != nullptr;
}

db_bind::HandleArg Converter<db_bind::HandleArg>::From(EnvState& st, v8::Local<v8::Value> v) {
  // A number is never a handle: scripts only ever get handle objects.
  if (const SQLiteHandle* h = st.Unwrap<SQLiteHandle>(v)) return {*h};
  return {};
}

db_bind::NullableUtf16 Converter<db_bind::NullableUtf16>::From(EnvState& st, v8::Local<v8::Value> v) {
  if (v->IsNullOrUndefined()) return {};
  const v8::Local<v8::String> text = v.As<v8::String>();
  std::u16string units(static_cast<size_t>(text->Length()), u'\0');
  text->Write(st.isolate(), reinterpret_cast<uint16_t*>(units.data()), 0, text->Length(),
              v8::String::NO_NULL_TERMINATION);
  return {std::move(units)};
}

bool Converter<db_bind::BytesArg>::Is(EnvState& st, v8::Local<v8::Value> v) {
  return v->IsNullOrUndefined() || v->IsArrayBuffer() || v->IsArrayBufferView() ||
         st.Unwrap<Bytes>(v) != nullptr;
}

db_bind::BytesArg Converter<db_bind::BytesArg>::From(EnvState& st, v8::Local<v8::Value> v) {
  if (v->IsNullOrUndefined()) return {};
  if (const Bytes* host = st.Unwrap<Bytes>(v)) return {*host};
  const ArrayBuffer buffer = Converter<ArrayBuffer>::From(st, v);
  if (!buffer.Bytes) return {Bytes{}};
  const size_t n = std::min(buffer.Bytes->size(), static_cast<size_t>(std::max(buffer.Count, 0)));
  return {Bytes(buffer.Bytes->begin(), buffer.Bytes->begin() + static_cast<std::ptrdiff_t>(n))};
}

v8::Local<v8::Value> Converter<db_bind::NativeUtf8>::To(EnvState& st, const db_bind::NativeUtf8& v) {
  if (v.text == nullptr) return v8::Null(st.isolate());
  const size_t n = v.length < 0 ? std::strlen(v.text) : static_cast<size_t>(v.length);
  return st.Str(std::string_view(v.text, n));
}

v8::Local<v8::Value> Converter<db_bind::NativeUtf16>::To(EnvState& st, const db_bind::NativeUtf16& v) {
  if (v.text == nullptr) return v8::Null(st.isolate());
  const size_t n = std::char_traits<char16_t>::length(v.text);
  v8::Local<v8::String> out;
  if (n > static_cast<size_t>(v8::String::kMaxLength) ||
      !v8::String::NewFromTwoByte(st.isolate(), reinterpret_cast<const uint16_t*>(v.text), v8::NewStringType::kNormal,
                                  static_cast<int>(n))
           .ToLocal(&out)) {
    throw BindingError("a text is too long for a script string");
  }
  return out;
}

SQLiteValue Converter<SQLiteValue>::From(EnvState& st, v8::Local<v8::Value> v) {
  if (v->IsNullOrUndefined()) return std::monostate{};
  if (v->IsBoolean()) return v->IsTrue();
  if (v->IsInt32()) return v.As<v8::Int32>()->Value();
  if (v->IsNumber()) {
    const double d = v.As<v8::Number>()->Value();
    // An integer beyond 32 bits is stored as such; 2^63 itself is out of range.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9223372036854775808.0) {
      return static_cast<int64_t>(d);
    }
    return d;
  }
  if (v->IsBigInt()) {
    bool lossless = false;
    const int64_t i = v.As<v8::BigInt>()->Int64Value(&lossless);
    if (lossless) return i;
    return UnsupportedValue{"BigInt"};
  }
  if (v->IsString()) return st.Utf8(v);
  if (v->IsArrayBuffer() || v->IsArrayBufferView()) return *Converter<db_bind::BytesArg>::From(st, v).value;
  if (const Bytes* b = st.Unwrap<Bytes>(v)) return *b;
  if (const DateTime* t = st.Unwrap<DateTime>(v)) return *t;
  if (const DateTimeOffset* t = st.Unwrap<DateTimeOffset>(v)) return *t;
  if (const TimeSpan* t = st.Unwrap<TimeSpan>(v)) return *t;
  if (const Decimal* d = st.Unwrap<Decimal>(v)) return *d;
  if (const Guid* g = st.Unwrap<Guid>(v)) return *g;
  return UnsupportedValue{db_bind::TypeNameOf(st, v)};
}

v8::Local<v8::Value> Converter<SQLiteValue>::To(EnvState& st, const SQLiteValue& v) {
  return std::visit(
      [&](const auto& x) -> v8::Local<v8::Value> {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return v8::Null(st.isolate());
        } else if constexpr (std::is_same_v<T, EnumValue>) {
          return Converter<int64_t>::To(st, x.value);
        } else if constexpr (std::is_same_v<T, Bytes>) {
          return Converter<std::shared_ptr<Bytes>>::To(st, db_bind::NewArray(x));
        } else if constexpr (std::is_same_v<T, UnsupportedValue>) {
          // Readers never produce one.
          return v8::Null(st.isolate());
        } else {
          return Converter<T>::To(st, x);
        }
      },
      v);
}

}  // namespace script
