#include "platform/script/engine_bindings/component_type.h"

#include "platform/engine/engine.h"
#include "platform/script/env_state.h"

namespace engine_bindings {

bool ComponentType::Matches(const std::shared_ptr<engine::Component>& c) const {
  if (!c || !c->IsAlive()) return false;
  if (cls) return script::EnvState::From(v8::Isolate::GetCurrent()).IsInstance(script::detail::MakeHostRef(c), *cls);
  return engine::Engine::Get().Types().Is(name, *c);
}

ComponentType ComponentTypeOf(v8::Local<v8::Value> type, const char* member) {
  script::EnvState& st = script::EnvState::From(v8::Isolate::GetCurrent());
  if (type->IsString()) return ComponentType{st.Utf8(type), nullptr};
  if (const auto* cls = st.ClassOfConstructor(type)) {
    const auto dot = cls->path.rfind('.');
    return ComponentType{dot == std::string::npos ? cls->path : cls->path.substr(dot + 1), cls};
  }
  throw script::BindingError(std::string("invalid arguments to ") + member);
}

}  // namespace engine_bindings
