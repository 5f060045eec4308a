/*
 * Scene data becomes six typed lists of pairs in Deserialize, and Pairs turns them into one list
 * for scripts on first request. GenPairs does the merge through the common IPair interface, where
 * getValue wraps each typed value as a script::Any. The merged list is cached in pairs_, which
 * Deserialize clears so that it cannot outlast the lists it was built from.
 */
#include "src/scene_bridge/js_propertys.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/scene_manager.h"

// The header declares getValue without a general body, so each value type needs a specialisation
// here; a new pair kind without one fails to link.
template <>
script::Any JsPropertys::Pair<std::string>::getValue() const {
  return script::Any::String(value);
}
template <>
script::Any JsPropertys::Pair<double>::getValue() const {
  return script::Any::Number(value);
}
template <>
script::Any JsPropertys::Pair<bool>::getValue() const {
  return script::Any::Bool(value);
}
template <>
script::Any JsPropertys::Pair<std::shared_ptr<engine::Object>>::getValue() const {
  return script::Any::Object(value);
}
// The array pairs hand over the shared list itself, not its elements one by one.
template <>
script::Any JsPropertys::Pair<std::shared_ptr<JsPropertys::ObjectList>>::getValue() const {
  return script::Any::Object(value);
}
template <>
script::Any JsPropertys::Pair<std::shared_ptr<JsPropertys::GameObjectList>>::getValue() const {
  return script::Any::Object(value);
}

// The cache is also what keeps script edits: a field changed in a ResultPair is seen by later
// readers until Deserialize drops the array.
const std::shared_ptr<JsPropertys::ResultPairs>& JsPropertys::Pairs() {
  if (!pairs_) pairs_ = GenPairs();
  return pairs_;
}

std::shared_ptr<JsPropertys::ResultPairs> JsPropertys::GenPairs() const {
  // Borrowed pointers, valid because the member lists own the pairs and do not change during this
  // call.
  std::vector<const IPair*> all;
  auto take = [&](const auto& list) {
    for (const auto& pair : list) {
      // Null elements are allowed in the scene data and are left out here, so the merged list
      // holds no gaps.
      if (pair) all.push_back(pair.get());
    }
  };
  // Engine-object pairs first: this is the merge order, not the fields'.
  take(objectPairs_);
  take(stringPairs_);
  take(numberPairs_);
  take(booleanPairs_);
  take(objectArrayPairs_);
  take(gameObjectArrayPairs_);
  // Stability lets the merge order decide between equal indexes. An object pair with index 1, a
  // string pair with index 0 and a number pair with index 1 come out as string, object, number.
  // Equal keys are not merged; each pair keeps its own entry.
  std::stable_sort(all.begin(), all.end(), [](const IPair* a, const IPair* b) { return a->getIndex() < b->getIndex(); });
  auto out = std::make_shared<ResultPairs>();
  out->reserve(all.size());
  for (const IPair* pair : all) out->push_back(std::make_shared<ResultPair>(*pair));
  return out;
}

namespace {

using nlohmann::json;

// Reads one named list; `read` converts a non-null value to the pair's type. A missing or null
// field gives an empty list, and any other non-array throws.
template <class P, class ReadValue>
std::vector<std::shared_ptr<P>> ReadPairs(const json& fields, const char* name, ReadValue&& read) {
  std::vector<std::shared_ptr<P>> out;
  auto it = fields.find(name);
  if (it == fields.end() || it->is_null()) return out;
  if (!it->is_array()) throw std::invalid_argument(std::string(name) + " must be an array");
  for (const auto& item : *it) {
    if (item.is_null()) {
      // The null keeps its place, so positions in the list match those in the scene data.
      out.push_back(nullptr);
      continue;
    }
    if (!item.is_object()) throw std::invalid_argument(std::string(name) + ": a pair must be an object or null");
    auto pair = std::make_shared<P>();
    // The defaults apply only when the field is absent; a present index or key of the wrong type
    // makes the JSON library throw.
    pair->index = item.value("index", 0);
    pair->key = item.value("key", std::string());
    // A missing or null value leaves the pair's initial one: empty text, 0, false or a null
    // pointer. For an array pair that null differs from [], which gives an empty list.
    if (auto v = item.find("value"); v != item.end() && !v->is_null()) pair->value = read(*v);
    out.push_back(std::move(pair));
  }
  return out;
}

}  // namespace

void JsPropertys::Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  stringPairs_ = ReadPairs<String>(fields, "StringPairs", [](const json& v) { return v.get<std::string>(); });
  numberPairs_ = ReadPairs<Number>(fields, "NumberPairs", [](const json& v) { return v.get<double>(); });
  booleanPairs_ = ReadPairs<Boolean>(fields, "BooleanPairs", [](const json& v) { return v.get<bool>(); });
  objectPairs_ = ReadPairs<Object>(fields, "ObjectPairs", [&](const json& v) { return refs.AnyObject(v); });
  objectArrayPairs_ = ReadPairs<ObjectArray>(fields, "ObjectArrayPairs", [&](const json& v) {
    if (!v.is_array()) throw std::invalid_argument("ObjectArrayPairs: a value must be an array of references");
    auto list = std::make_shared<ObjectList>();
    for (const auto& ref : v) list->push_back(refs.AnyObject(ref));
    return list;
  });
  // These references are resolved with refs.Object, which yields scene objects, where the list
  // above accepts any engine object through refs.AnyObject.
  gameObjectArrayPairs_ = ReadPairs<GameObjectArray>(fields, "GameObjectArrayPairs", [&](const json& v) {
    if (!v.is_array()) throw std::invalid_argument("GameObjectArrayPairs: a value must be an array of references");
    auto list = std::make_shared<GameObjectList>();
    for (const auto& ref : v) list->push_back(refs.Object(ref));
    return list;
  });
  // The next Pairs call rebuilds from the new lists. A caller still holding the earlier array
  // keeps that one unchanged.
  pairs_.reset();
}
