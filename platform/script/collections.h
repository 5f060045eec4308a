#pragma once
// Host collections of any values that scripts construct, index and pass to
// host members: `List` (an ordered list) and `Hashtable` (keys and values of
// any kind). Not synchronised: like the host objects they stand for, one
// environment's thread uses them at a time.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/script/any.h"

namespace script {

class List {
 public:
  List() = default;
  explicit List(std::vector<Any> items) : items_(std::move(items)) {}

  [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  [[nodiscard]] const Any& Get(std::int32_t index) const;
  void Set(std::int32_t index, Any value);
  void Add(Any value) { items_.push_back(std::move(value)); }
  void Insert(std::int32_t index, Any value);
  void RemoveAt(std::int32_t index);
  bool Remove(const Any& value);
  [[nodiscard]] bool Contains(const Any& value) const { return IndexOf(value) >= 0; }
  [[nodiscard]] std::int32_t IndexOf(const Any& value) const;
  void Clear() { items_.clear(); }
  [[nodiscard]] const std::vector<Any>& items() const { return items_; }

 private:
  std::vector<Any> items_;
};

class Hashtable {
 public:
  [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(map_.size()); }
  // Adding a key that is present, or a null key, throws std::invalid_argument.
  void Add(const Any& key, Any value);
  // The value under key, or undefined.
  [[nodiscard]] Any Get(const Any& key) const;
  void Set(const Any& key, Any value);
  [[nodiscard]] bool ContainsKey(const Any& key) const { return map_.count(key) != 0; }
  void Remove(const Any& key) { map_.erase(key); }
  void Clear() { map_.clear(); }
  [[nodiscard]] std::shared_ptr<List> Keys() const;
  [[nodiscard]] std::shared_ptr<List> Values() const;
  [[nodiscard]] const std::unordered_map<Any, Any, AnyHash>& entries() const { return map_; }

 private:
  static void CheckKey(const Any& key);
  std::unordered_map<Any, Any, AnyHash> map_;
};

}  // namespace script
