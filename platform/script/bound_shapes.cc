/*
 * Registers with one environment the callback shapes that the class registry holds once it is
 * prepared.
 */
#include "platform/script/class_registry.h"
#include "platform/script/code_modules.h"
#include "platform/script/js_env.h"

namespace script {

void RegisterBoundCallbackShapes(JsEnv& env) {
  for (const auto& shape : detail::ClassRegistry::Instance().Prepare().shapes) env.RegisterCallbackShape(shape.type);
}

}  // namespace script
