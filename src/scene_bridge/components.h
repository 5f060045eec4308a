#pragma once
// Registers the scene-object bridge's components with an engine's
// component registry, so scene files and scripts' AddComponent can make
// them by name.

namespace engine {
class ComponentRegistry;
}

void RegisterSceneBridgeComponents(engine::ComponentRegistry& types);
