#pragma once
// Registers the boot components by name, for scene files and for scripts'
// AddComponent: "Onload", "Update", "ToDefaultScene".

#include "platform/engine/component_registry.h"

void RegisterBootComponents(engine::ComponentRegistry& types);
