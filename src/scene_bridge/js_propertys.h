#pragma once
// JsPropertys: typed key/value pairs that a scene author sets on a scene
// object (texts, numbers, truth values, engine objects, arrays of engine
// objects, arrays of scene objects), each with an index of the author's
// choosing. Scripts read all of them merged and sorted by index through
// `Pairs`, built once and then the same array. At most one per object; it
// disables itself when it wakes. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/script/any.h"

class JsPropertys : public engine::Component {
 public:
  // Marks a pair kind with its authoring-menu path; nothing reads it at run time.
  struct OptionsAttribute {
    std::string_view path;
  };

  class IPair {
   public:
    virtual ~IPair() = default;
    [[nodiscard]] virtual std::int32_t getIndex() const = 0;
    [[nodiscard]] virtual std::string getKey() const = 0;
    [[nodiscard]] virtual script::Any getValue() const = 0;
  };

  template <class T>
  class Pair : public IPair {
   public:
    std::int32_t index = 0;
    std::string key;
    T value{};

    [[nodiscard]] std::int32_t getIndex() const override { return index; }
    [[nodiscard]] std::string getKey() const override { return key; }
    [[nodiscard]] script::Any getValue() const override;
  };

  using ObjectList = std::vector<std::shared_ptr<engine::Object>>;
  using GameObjectList = std::vector<std::shared_ptr<engine::GameObject>>;

  struct String : Pair<std::string> {};
  struct Number : Pair<double> {};
  struct Boolean : Pair<bool> {};
  struct Object : Pair<std::shared_ptr<engine::Object>> {};
  struct ObjectArray : Pair<std::shared_ptr<ObjectList>> {
    static constexpr OptionsAttribute kOptions{"Array/Object"};
  };
  struct GameObjectArray : Pair<std::shared_ptr<GameObjectList>> {
    static constexpr OptionsAttribute kOptions{"Array/GameObject"};
  };

  // One element of the merged list; scripts may change its fields but not make one.
  struct ResultPair {
    explicit ResultPair(const IPair& pair) : key(pair.getKey()), value(pair.getValue()) {}
    std::string key;
    script::Any value;
  };
  using ResultPairs = std::vector<std::shared_ptr<ResultPair>>;

  [[nodiscard]] bool OnePerObject() const override { return true; }

  // The merged, sorted pairs; the first read builds them, later reads
  // return the same array.
  [[nodiscard]] const std::shared_ptr<ResultPairs>& Pairs();

  // Fields: "StringPairs", "NumberPairs", "BooleanPairs", "ObjectPairs",
  // "ObjectArrayPairs", "GameObjectArrayPairs", each an array of
  // {"index", "key", "value"} (null elements allowed); object values are
  // references, array values arrays of references.
  void Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) override;

  void Awake() override { SetEnabled(false); }

 private:
  [[nodiscard]] std::shared_ptr<ResultPairs> GenPairs() const;

  std::shared_ptr<ResultPairs> pairs_;
  // Authored with the scene; nothing in the running system writes them.
  std::vector<std::shared_ptr<String>> stringPairs_;
  std::vector<std::shared_ptr<Number>> numberPairs_;
  std::vector<std::shared_ptr<Boolean>> booleanPairs_;
  std::vector<std::shared_ptr<Object>> objectPairs_;
  std::vector<std::shared_ptr<ObjectArray>> objectArrayPairs_;
  std::vector<std::shared_ptr<GameObjectArray>> gameObjectArrayPairs_;
};
