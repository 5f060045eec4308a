/*
 * Looks up component types by registered name, to create an instance or test one; an unknown name
 * throws in Create but is merely false in Is.
 */
#include "platform/engine/component_registry.h"

#include <stdexcept>

#include "platform/engine/component.h"

namespace engine {

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) throw std::invalid_argument("unknown component type: " + name);
  return it->second.create();
}

bool ComponentRegistry::Is(const std::string& name, const Component& c) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.is(c);
}

// The names come out sorted, since entries_ is a std::map, not in order of registration.
std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

}  // namespace engine
