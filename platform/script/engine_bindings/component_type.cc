#include "platform/script/engine_bindings/component_type.h"

#include "platform/engine/engine.h"

namespace engine_bindings {

bool ComponentType::Matches(const std::shared_ptr<engine::Component>& c) const {
  if (!c || !c->IsAlive()) return false;
  if (cls) return env->IsInstance(c, *cls);
  return engine::Engine::Get().Types().Is(name, *c);
}

ComponentType ComponentTypeOf(script::EnvState& st, v8::Local<v8::Value> type, const char* member) {
  if (type->IsString()) return ComponentType{st.Utf8(type), nullptr, nullptr};
  if (const auto* cls = st.ClassOfConstructor(type)) {
    const auto dot = cls->path.rfind('.');
    return ComponentType{dot == std::string::npos ? cls->path : cls->path.substr(dot + 1), cls, &st};
  }
  throw script::BindingError(std::string("invalid arguments to ") + member);
}

}  // namespace engine_bindings
