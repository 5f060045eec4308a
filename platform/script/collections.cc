/*
 * Implements the bounds and key rules of the two host collections. List methods that take an index
 * pass it through one check before touching the vector, and Hashtable refuses null keys on both
 * ways in. Violations throw standard exceptions and leave the collection unchanged.
 */
#include "platform/script/collections.h"

#include <algorithm>
#include <stdexcept>

namespace script {

namespace {

// With allowEnd the index may equal the size: for 3 items Insert accepts 3, an append, while Get
// stops at 2. An empty list accepts only Insert at 0.
std::size_t Checked(std::size_t size, std::int32_t index, bool allowEnd = false) {
  const std::size_t limit = allowEnd ? size + 1 : size;
  if (index < 0 || static_cast<std::size_t>(index) >= limit)
    throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
  return static_cast<std::size_t>(index);
}

}  // namespace

// The reference points into the vector, so a later insert or removal can invalidate it.
const Any& List::Get(std::int32_t index) const { return items_[Checked(items_.size(), index)]; }

void List::Set(std::int32_t index, Any value) { items_[Checked(items_.size(), index)] = std::move(value); }

void List::Insert(std::int32_t index, Any value) {
  const auto at = Checked(items_.size(), index, true);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
}

void List::RemoveAt(std::int32_t index) {
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(items_.size(), index)));
}

// Removes the first equal item only; later duplicates stay.
bool List::Remove(const Any& value) {
  auto it = std::find(items_.begin(), items_.end(), value);
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

std::int32_t List::IndexOf(const Any& value) const {
  auto it = std::find(items_.begin(), items_.end(), value);
  return it == items_.end() ? -1 : static_cast<std::int32_t>(it - items_.begin());
}

void Hashtable::CheckKey(const Any& key) {
  if (key.IsNullish()) throw std::invalid_argument("Key cannot be null.");
}

void Hashtable::Add(const Any& key, Any value) {
  CheckKey(key);
  // emplace leaves an existing entry as it was, so a refused Add does not overwrite.
  if (!map_.emplace(key, std::move(value)).second)
    throw std::invalid_argument("An item with the same key has already been added.");
}

// Needs no key check: a null key is never stored, so it is simply not found. A stored undefined
// looks the same as a missing key; ContainsKey tells them apart.
Any Hashtable::Get(const Any& key) const {
  auto it = map_.find(key);
  return it == map_.end() ? Any() : it->second;
}

void Hashtable::Set(const Any& key, Any value) {
  CheckKey(key);
  map_[key] = std::move(value);
}

// A new list in the map's unspecified order, matching Values() by position while the table is
// unchanged.
std::shared_ptr<List> Hashtable::Keys() const {
  auto out = std::make_shared<List>();
  for (const auto& [k, v] : map_) out->Add(k);
  return out;
}

std::shared_ptr<List> Hashtable::Values() const {
  auto out = std::make_shared<List>();
  for (const auto& [k, v] : map_) out->Add(v);
  return out;
}

}  // namespace script
