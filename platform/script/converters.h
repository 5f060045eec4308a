#pragma once
// Converters between C++ values and script values, one per C++ type:
//   static bool Is(EnvState&, v8::Local<v8::Value>)   can this argument bind to T?
//   static T From(EnvState&, v8::Local<v8::Value>)    (after Is)
//   static v8::Local<v8::Value> To(EnvState&, const T&)
// Specialise script::Converter<YourType> to give a value type its own script
// form. Any class type without a converter is a host class: it crosses as a
// wrapper of a host object (see class_builder.h).

#include <v8.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/script/any.h"
#include "platform/script/array_buffer.h"
#include "platform/script/env_state.h"

namespace script {

template <class T, class Enable = void>
struct Converter {
  static_assert(std::is_class_v<T>, "no script converter for this type");
  // A host class by value: the wrapped object is copied in; a returned value
  // is copied into a new host object.
  static constexpr bool kHostClass = true;
  static T* Ptr(EnvState& st, v8::Local<v8::Value> v) {
    detail::ObjectHolder* h = st.HolderOf(v);
    return h ? static_cast<T*>(detail::CastTo(h->ptr, h->cls, &detail::ClassOf<T>())) : nullptr;
  }
  static bool Is(EnvState& st, v8::Local<v8::Value> v) { return Ptr(st, v) != nullptr; }
  static T From(EnvState& st, v8::Local<v8::Value> v) { return *Ptr(st, v); }
  static v8::Local<v8::Value> To(EnvState& st, const T& v) {
    return st.Wrap(detail::MakeHostRef(std::make_shared<T>(v)));
  }
};

template <class T>
inline constexpr bool kIsHostClass = requires { requires Converter<T>::kHostClass; };

template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};

// Types held by shared_ptr as host objects: host classes and host arrays
// (std::shared_ptr<std::vector<T>>, see host_array.h).
template <class T>
inline constexpr bool kIsHostHeld = kIsHostClass<T> || IsStdVector<T>::value;

// ------------------------------------------------------------------ primitives

template <>
struct Converter<bool> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsBoolean(); }
  static bool From(EnvState&, v8::Local<v8::Value> v) { return v->IsTrue(); }
  static v8::Local<v8::Value> To(EnvState& st, bool v) { return v8::Boolean::New(st.isolate(), v); }
};

// Integers of up to 32 bits: any number, converted as JavaScript does (ToInt32 / ToUint32).
template <class T>
struct Converter<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && (sizeof(T) <= 4)>> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsNumber(); }
  static T From(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsInt32()) return static_cast<T>(v.As<v8::Int32>()->Value());
    if constexpr (std::is_signed_v<T>) return static_cast<T>(v->Int32Value(st.context()).FromMaybe(0));
    else return static_cast<T>(v->Uint32Value(st.context()).FromMaybe(0));
  }
  static v8::Local<v8::Value> To(EnvState& st, T v) {
    if constexpr (std::is_signed_v<T>) return v8::Integer::New(st.isolate(), static_cast<std::int32_t>(v));
    else return v8::Integer::NewFromUnsigned(st.isolate(), static_cast<std::uint32_t>(v));
  }
};

// 64-bit integers: numbers or BigInts in; a number up to 2^53, else a BigInt, out.
template <class T>
struct Converter<T, std::enable_if_t<std::is_integral_v<T> && (sizeof(T) == 8)>> {
  static constexpr std::uint64_t kSafe = 9007199254740992u;  // 2^53
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsNumber() || v->IsBigInt(); }
  static T From(EnvState&, v8::Local<v8::Value> v) {
    if (v->IsBigInt()) {
      if constexpr (std::is_signed_v<T>) return static_cast<T>(v.As<v8::BigInt>()->Int64Value());
      else return static_cast<T>(v.As<v8::BigInt>()->Uint64Value());
    }
    const double d = std::trunc(v.As<v8::Number>()->Value());
    if (!std::isfinite(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
  }
  static v8::Local<v8::Value> To(EnvState& st, T v) {
    // Compare the integer itself: 2^53 + 1 rounds to 2^53 as a double.
    bool safe;
    if constexpr (std::is_signed_v<T>) {
      safe = v >= -static_cast<std::int64_t>(kSafe) && v <= static_cast<std::int64_t>(kSafe);
    } else {
      safe = v <= kSafe;
    }
    if (safe) return v8::Number::New(st.isolate(), static_cast<double>(v));
    if constexpr (std::is_signed_v<T>) return v8::BigInt::New(st.isolate(), static_cast<std::int64_t>(v));
    else return v8::BigInt::NewFromUnsigned(st.isolate(), static_cast<std::uint64_t>(v));
  }
};

template <class T>
struct Converter<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsNumber(); }
  static T From(EnvState&, v8::Local<v8::Value> v) { return static_cast<T>(v.As<v8::Number>()->Value()); }
  static v8::Local<v8::Value> To(EnvState& st, T v) { return v8::Number::New(st.isolate(), static_cast<double>(v)); }
};

// Enumerations cross as their numbers.
template <class T>
struct Converter<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsNumber(); }
  static T From(EnvState& st, v8::Local<v8::Value> v) { return static_cast<T>(Converter<U>::From(st, v)); }
  static v8::Local<v8::Value> To(EnvState& st, T v) { return Converter<U>::To(st, static_cast<U>(v)); }
};

// UTF-8 texts; lone surrogates of script texts become U+FFFD.
template <>
struct Converter<std::string> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) { return v->IsString(); }
  static std::string From(EnvState& st, v8::Local<v8::Value> v) { return st.Utf8(v); }
  static v8::Local<v8::Value> To(EnvState& st, const std::string& v) { return st.Str(v); }
};

// Passes script values through untouched, for members that inspect them.
template <>
struct Converter<v8::Local<v8::Value>> {
  static bool Is(EnvState&, v8::Local<v8::Value>) { return true; }
  static v8::Local<v8::Value> From(EnvState&, v8::Local<v8::Value> v) { return v; }
  static v8::Local<v8::Value> To(EnvState&, v8::Local<v8::Value> v) { return v; }
};

// ------------------------------------------------------------------ wrappers

// Absent (null or undefined) = nullopt.
template <class T>
struct Converter<std::optional<T>> {
  static bool Is(EnvState& st, v8::Local<v8::Value> v) { return v->IsNullOrUndefined() || Converter<T>::Is(st, v); }
  static std::optional<T> From(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsNullOrUndefined()) return std::nullopt;
    return Converter<T>::From(st, v);
  }
  static v8::Local<v8::Value> To(EnvState& st, const std::optional<T>& v) {
    if (!v) return v8::Null(st.isolate());
    return Converter<T>::To(st, *v);
  }
};

// Host objects by shared handle; null and undefined are an absent object.
// The same object always has the same wrapper in one environment.
template <class T>
struct Converter<std::shared_ptr<T>, std::enable_if_t<kIsHostHeld<std::remove_const_t<T>>>> {
  using U = std::remove_const_t<T>;
  static U* Ptr(EnvState& st, v8::Local<v8::Value> v, detail::ObjectHolder*& holder) {
    holder = st.HolderOf(v);
    return holder ? static_cast<U*>(detail::CastTo(holder->ptr, holder->cls, &detail::ClassOf<U>())) : nullptr;
  }
  static bool Is(EnvState& st, v8::Local<v8::Value> v) {
    detail::ObjectHolder* holder;
    return v->IsNullOrUndefined() || Ptr(st, v, holder) != nullptr;
  }
  static std::shared_ptr<T> From(EnvState& st, v8::Local<v8::Value> v) {
    detail::ObjectHolder* holder;
    U* p = Ptr(st, v, holder);
    if (!p) return nullptr;
    return std::shared_ptr<T>(holder->object, p);
  }
  static v8::Local<v8::Value> To(EnvState& st, const std::shared_ptr<T>& v) {
    if (!v) return v8::Null(st.isolate());
    return st.Wrap(detail::MakeHostRef(v));
  }
  // A returned handle is taken, not copied.
  static v8::Local<v8::Value> To(EnvState& st, std::shared_ptr<T>&& v) {
    if (!v) return v8::Null(st.isolate());
    return st.Wrap(detail::MakeHostRef(std::move(v)));
  }
};

// Script arrays (copied element by element), or a host array of the same type (copied).
template <class T, class A>
struct Converter<std::vector<T, A>> {
  using V = std::vector<T, A>;
  static bool Is(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsArray()) {
      auto array = v.As<v8::Array>();
      v8::Local<v8::Context> ctx = st.context();
      for (std::uint32_t i = 0, n = array->Length(); i < n; ++i) {
        v8::Local<v8::Value> item;
        if (!array->Get(ctx, i).ToLocal(&item) || !Converter<T>::Is(st, item)) return false;
      }
      return true;
    }
    return Host(st, v) != nullptr;
  }
  static V From(EnvState& st, v8::Local<v8::Value> v) {
    if (const V* host = Host(st, v)) return *host;
    V out;
    auto array = v.As<v8::Array>();
    v8::Local<v8::Context> ctx = st.context();
    const std::uint32_t n = array->Length();
    out.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      v8::Local<v8::Value> item;
      // Elements may be accessors that change between the type test and here.
      if (!array->Get(ctx, i).ToLocal(&item) || !Converter<T>::Is(st, item))
        throw BindingError("an array element changed while it was converted");
      out.push_back(Converter<T>::From(st, item));
    }
    return out;
  }
  static v8::Local<v8::Value> To(EnvState& st, const V& v) {
    std::vector<v8::Local<v8::Value>> items;
    items.reserve(v.size());
    for (const auto& item : v) items.push_back(Converter<T>::To(st, item));
    return v8::Array::New(st.isolate(), items.data(), items.size());
  }

 private:
  static const V* Host(EnvState& st, v8::Local<v8::Value> v) {
    detail::ObjectHolder* h = st.HolderOf(v);
    return h ? static_cast<const V*>(detail::CastTo(h->ptr, h->cls, &detail::ClassOf<V>())) : nullptr;
  }
};

// ---------------------------------------------------------------- byte buffers

// The byte buffer: an ArrayBuffer over the host array (no copy). From
// script, an ArrayBuffer the bridge handed out or a script made gives its
// own array; a view over a whole buffer gives the buffer; a partial view is
// copied. null and undefined give a buffer without an array.
template <>
struct Converter<ArrayBuffer> {
  static bool Is(EnvState&, v8::Local<v8::Value> v) {
    return v->IsArrayBuffer() || v->IsArrayBufferView() || v->IsNullOrUndefined();
  }
  static ArrayBuffer From(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsArrayBuffer()) return st.FromArrayBuffer(v.As<v8::ArrayBuffer>());
    if (v->IsArrayBufferView()) {
      auto view = v.As<v8::ArrayBufferView>();
      auto buffer = view->Buffer();
      if (view->ByteOffset() == 0 && view->ByteLength() == buffer->ByteLength()) return st.FromArrayBuffer(buffer);
      auto bytes = std::make_shared<std::vector<std::uint8_t>>(view->ByteLength());
      view->CopyContents(bytes->data(), bytes->size());
      return ArrayBuffer::Over(std::move(bytes));
    }
    return ArrayBuffer{};
  }
  static v8::Local<v8::Value> To(EnvState& st, const ArrayBuffer& v) { return st.NewArrayBuffer(v); }
};

// A shared buffer record; null and undefined are an absent buffer.
template <>
struct Converter<std::shared_ptr<ArrayBuffer>> {
  static bool Is(EnvState& st, v8::Local<v8::Value> v) { return Converter<ArrayBuffer>::Is(st, v); }
  static std::shared_ptr<ArrayBuffer> From(EnvState& st, v8::Local<v8::Value> v) {
    if (v->IsNullOrUndefined()) return nullptr;
    return std::make_shared<ArrayBuffer>(Converter<ArrayBuffer>::From(st, v));
  }
  static v8::Local<v8::Value> To(EnvState& st, const std::shared_ptr<ArrayBuffer>& v) {
    if (!v) return v8::Null(st.isolate());
    return st.NewArrayBuffer(*v);
  }
};

// ------------------------------------------------------------------ any value

namespace detail {
Any ToAny(EnvState& st, v8::Local<v8::Value> v);
v8::Local<v8::Value> FromAny(EnvState& st, const Any& v);
}  // namespace detail

template <>
struct Converter<Any> {
  static bool Is(EnvState&, v8::Local<v8::Value>) { return true; }
  static Any From(EnvState& st, v8::Local<v8::Value> v) { return detail::ToAny(st, v); }
  static v8::Local<v8::Value> To(EnvState& st, const Any& v) { return detail::FromAny(st, v); }
};

}  // namespace script
