/*
 * Turns an operation's C++ result into the value a script receives. std::visit picks the overload
 * for the alternative the Item holds: objects pass on their shared pointer, while vectors are
 * copied element by element into a new script List.
 */
#include "platform/content/content_values.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/script/collections.h"

namespace content {

script::Any ToAny(const Item& item) {
  // A new alternative in Item needs an overload here. Without one the visit usually fails to
  // compile, but a raw pointer, for example, would convert to bool and reach scripts as true or
  // false.
  struct Visit {
    script::Any operator()(const std::shared_ptr<engine::Object>& o) const { return script::Any::Object(o); }
    script::Any operator()(const std::shared_ptr<ResourceLocator>& l) const { return script::Any::Object(l); }
    script::Any operator()(const std::shared_ptr<SceneInstance>& s) const { return script::Any::Object(s); }
    script::Any operator()(const std::vector<std::string>& texts) const {
      auto list = std::make_shared<script::List>();
      for (const auto& t : texts) list->Add(script::Any::String(t));
      return script::Any::Object(list);
    }
    script::Any operator()(const std::vector<std::shared_ptr<ResourceLocator>>& locators) const {
      auto list = std::make_shared<script::List>();
      for (const auto& l : locators) list->Add(script::Any::Object(l));
      return script::Any::Object(list);
    }
    script::Any operator()(std::int64_t value) const { return script::Any::Integer(value); }
    script::Any operator()(bool value) const { return script::Any::Bool(value); }
  };
  return std::visit(Visit{}, item);
}

}  // namespace content
