// Script bindings of the gradient effect.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/localization/ui_gradient.h"

namespace {

const script::Registration kUIGradient([] {
  engine_bindings::MainThreadClass<UIGradient>("UIGradient")
      .Base<engine::BaseMeshEffect>()
      .Field("gradientType", &UIGradient::gradientType)
      .Field("middle", &UIGradient::middle)
      .Field("offset", &UIGradient::offset)
      .Property("gradient", &UIGradient::gradient, &UIGradient::set_gradient)
      .Method("ModifyMesh", &UIGradient::ModifyMesh);
  script::Enum<UIGradient::Type>("UIGradient.Type",
                                 {{"Vertical", UIGradient::Type::Vertical}, {"Horizontal", UIGradient::Type::Horizontal}});
});

}  // namespace
