#pragma once
// The application as scripts see it: static entry points to the current
// engine's version, data path, command line and quit request. The engine's
// application notifications (focus, pause, quit) are Engine members, made in
// application.cc beside these.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Application-style static entry points to the current engine.
struct Application {
  static void Quit();  // any thread; no-op without an engine
  static std::string Version();
  static std::filesystem::path DataPath();
  static std::vector<std::string> GetCommandLineArgs();
};

}  // namespace engine
