#pragma once
// The engine's content-delivery system as the client configures it: load
// paths expand their `{Class.member}` placeholders through the
// configuration's static-member lookup. Main thread.

#include <string>

#include "platform/content/system.h"
#include "platform/engine/engine.h"

// The engine's content system, with the placeholder lookup installed.
content::System& ContentSystem(engine::Engine& engine);

// The catalog the client starts with: `given` when set, else the built-in
// resource "content/catalog.json" when present; empty for none.
[[nodiscard]] std::string InitialCatalog(const engine::Engine& engine, const std::string& given);
