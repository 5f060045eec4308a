#pragma once
// Component types by name, so scene files can create components by type name
// ("Text", "Onload") and refer to a component of an object by its type name.
// The engine registers its own types; host code registers its own before
// loading scenes that use them: engine.Types().Register<Onload>("Onload").

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
 public:
  // Replaces an earlier entry of the same name.
  template <class T>
  void Register(const std::string& name) {
    entries_[name] = Entry{[] { return std::make_shared<T>(); },
                           [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
  }
  // A type whose instances must come from its own factory.
  template <class T>
  void Register(const std::string& name, std::function<std::shared_ptr<T>()> factory) {
    entries_[name] = Entry{[factory = std::move(factory)]() -> std::shared_ptr<Component> { return factory(); },
                           [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
  }
  [[nodiscard]] bool Has(const std::string& name) const { return entries_.count(name) != 0; }
  // A new component of the named type; throws std::invalid_argument
  // ("unknown component type: " + name).
  [[nodiscard]] std::shared_ptr<Component> Create(const std::string& name) const;
  // Whether `c` is of the named type or derived from it (false for unknown names).
  [[nodiscard]] bool Is(const std::string& name, const Component& c) const;
  [[nodiscard]] std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::function<std::shared_ptr<Component>()> create;
    std::function<bool(const Component&)> is;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace engine
