// The application's notifications to components (focus, pause, quit) and
// the static entry points scripts reach the application by.
#include "platform/engine/application.h"

#include "platform/engine/engine.h"

namespace engine {

// Goes through a returned list, so a hook may add or destroy components during the loop; IsAlive
// is tested at each turn because an earlier hook may have destroyed a later entry. The enabled
// flag is not tested, so disabled components that woke are told too.
void Engine::SetApplicationFocus(bool hasFocus) {
  RequireMainThread("SetApplicationFocus");
  for (const auto& c : SnapshotComponents()) {
    if (c->IsAlive() && c->awake_) InvokeGuarded(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
  }
}

void Engine::SetApplicationPause(bool paused) {
  RequireMainThread("SetApplicationPause");
  for (const auto& c : SnapshotComponents()) {
    if (c->IsAlive() && c->awake_) InvokeGuarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  }
}

void Engine::ApplicationQuit() {
  RequireMainThread("ApplicationQuit");
  for (const auto& c : SnapshotComponents()) {
    if (c->IsAlive() && c->awake_) InvokeGuarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  }
}

// WithCurrent keeps the engine from finishing its destruction while the request is set; its false
// result, for no engine, is dropped.
void Application::Quit() {
  Engine::WithCurrent([](Engine& e) { e.Quit(); });
}

// Unlike Quit, this and the getters below go through Get(), which throws std::logic_error when no
// engine is alive.
std::string Application::Version() { return Engine::Get().Version(); }

std::vector<std::string> Application::GetCommandLineArgs() { return Engine::Get().CommandLineArgs(); }

std::filesystem::path Application::DataPath() { return Engine::Get().DataPath(); }

}  // namespace engine
