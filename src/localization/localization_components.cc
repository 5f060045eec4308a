#include "src/localization/localization_components.h"

#include "src/localization/language.h"
#include "src/localization/ui_gradient.h"

void RegisterLocalizationComponents(engine::ComponentRegistry& types) {
  types.Register<Language>("Language");
  types.Register<UIGradient>("UIGradient");
}
