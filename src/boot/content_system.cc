#include "src/boot/content_system.h"

#include <filesystem>

#include "src/config/static_members.h"

content::System& ContentSystem(engine::Engine& engine) {
  auto& system = content::System::Of(engine);
  if (!system.HasPlaceholderLookup()) system.SetPlaceholderLookup(&LookupStaticText);
  return system;
}

std::string InitialCatalog(const engine::Engine& engine, const std::string& given) {
  if (!given.empty()) return given;
  const auto builtIn = engine.Resources().Root() / "content" / "catalog.json";
  std::error_code ec;
  return std::filesystem::is_regular_file(builtIn, ec) ? builtIn.string() : std::string();
}
