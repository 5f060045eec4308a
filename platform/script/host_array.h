#pragma once
// Host arrays: std::shared_ptr<std::vector<T>> reaches scripts by reference
// as an object of an array class scripts can construct and index:
//   const a = new ByteArray(4); a[0] = 7; a.Length; a.get_Item(0); a.set_Item(1, 2);
// Bind one per element type with BindArray<T>("Name") inside a registration.
// (A std::vector<T> taken or returned by value is a copied script array instead.)

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/script/class_builder.h"

namespace script {

namespace detail {
inline std::size_t CheckedIndex(std::size_t size, std::int64_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= size) throw std::out_of_range("Index was outside the bounds of the array.");
  return static_cast<std::size_t>(index);
}
}  // namespace detail

template <class T>
void BindArray(const std::string& path) {
  using V = std::vector<T>;
  Class<V>(path)
      .Constructor([](std::int32_t length) {
        if (length < 0) throw std::out_of_range("Arithmetic operation resulted in an overflow.");
        return std::make_shared<V>(static_cast<std::size_t>(length));
      })
      .Property("Length", [](const V& v) { return static_cast<std::int32_t>(v.size()); })
      .Method("get_Item", [](const V& v, std::int32_t i) -> T { return v[detail::CheckedIndex(v.size(), i)]; })
      .Method("set_Item", [](V& v, std::int32_t i, T value) { v[detail::CheckedIndex(v.size(), i)] = std::move(value); })
      .Indexer([](const V& v, std::uint32_t i) -> T { return v[detail::CheckedIndex(v.size(), i)]; },
               [](V& v, std::uint32_t i, T value) { v[detail::CheckedIndex(v.size(), i)] = std::move(value); });
}

}  // namespace script
