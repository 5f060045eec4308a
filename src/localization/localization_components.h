#pragma once
// Registers the localization components by name, for scene files and for
// scripts' AddComponent: "Language", "UIGradient".

#include "platform/engine/component_registry.h"

void RegisterLocalizationComponents(engine::ComponentRegistry& types);
