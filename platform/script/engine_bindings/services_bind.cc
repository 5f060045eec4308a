// Engine.Application, Engine.Time, Engine.Debug, Engine.SceneManager,
// Engine.Scene and Engine.Settings (the key-value settings store).
#include "platform/engine/engine.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"

namespace {

// Static-only classes.
struct Time {};
struct SceneLoading {};
struct Settings {};

engine::SettingsStore& Store() { return engine::Engine::Get().Settings(); }

const script::Registration kServices([] {
  using engine::Application;
  using engine::Debug;
  using engine::Engine;
  script::Class<Application>("Engine.Application")
      .StaticProperty("version", &Application::Version)
      .StaticProperty("dataPath", [] { return Application::DataPath().string(); })
      .StaticMethod("GetCommandLineArgs", &Application::GetCommandLineArgs)
      .StaticMethod("Quit", &Application::Quit);

  engine_bindings::MainThreadClass<Time>("Engine.Time")
      .StaticProperty("time", [] { return Engine::Get().Time().time; })
      .StaticProperty("deltaTime", [] { return Engine::Get().Time().deltaTime; })
      .StaticProperty("fixedDeltaTime", [] { return Engine::Get().Time().fixedDeltaTime; })
      .StaticProperty("frameCount", [] { return Engine::Get().Time().frameCount; });

  script::Class<Debug>("Engine.Debug")
      .StaticMethod("Log", &Debug::Log)
      .StaticMethod("LogWarning", &Debug::LogWarning)
      .StaticMethod("LogError", &Debug::LogError)
      .StaticMethod("LogException", script::WithDefaults(&Debug::LogException, std::string()));
  script::Enum<engine::LogType>("Engine.LogType", {{"Error", engine::LogType::Error},
                                                   {"Assert", engine::LogType::Assert},
                                                   {"Warning", engine::LogType::Warning},
                                                   {"Log", engine::LogType::Log},
                                                   {"Exception", engine::LogType::Exception}});

  script::Class<engine::Scene>("Engine.Scene")
      .ReadOnlyField("handle", &engine::Scene::handle)
      .ReadOnlyField("name", &engine::Scene::name)
      .ReadOnlyField("buildIndex", &engine::Scene::buildIndex);
  engine_bindings::MainThreadClass<SceneLoading>("Engine.SceneManager")
      .StaticMethod("LoadScene", [](const std::string& name) { Engine::Get().Scenes().LoadScene(name); },
                    [](std::int32_t buildIndex) { Engine::Get().Scenes().LoadScene(buildIndex); })
      .StaticMethod("GetActiveScene", [] { return Engine::Get().Scenes().GetActiveScene(); })
      .StaticProperty("sceneCountInBuildSettings", [] { return Engine::Get().Scenes().SceneCountInBuildSettings(); });

  script::Class<Settings>("Engine.Settings")
      .StaticMethod("GetString", [](const std::string& key) { return Store().GetString(key); },
                    [](const std::string& key, const std::string& fallback) {
                      return Store().GetString(key).value_or(fallback);
                    })
      .StaticMethod("SetString", [](const std::string& key, const std::optional<std::string>& value) {
        Store().SetString(key, value);
      })
      .StaticMethod("HasKey", [](const std::string& key) { return Store().HasKey(key); })
      .StaticMethod("DeleteKey", [](const std::string& key) { Store().DeleteKey(key); })
      .StaticMethod("DeleteAll", [] { Store().DeleteAll(); })
      .StaticProperty("lastSaveSucceeded", [] { return Store().LastSaveSucceeded(); });
});

}  // namespace
