#include "src/boot/update.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/image.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/script/script_error.h"
#include "platform/tween/tweens.h"
#include "src/boot/boot_failure.h"
#include "src/script_host/js_manager.h"
#include "src/script_host/log_manager.h"

// The restart routine: waits one frame, then tears the script side down and
// reloads the scene.
class Update::Load : public engine::Routine {
 public:
  bool MoveNext() override {
    switch (step_++) {
      case 0:
        return true;  // resume on the next frame
      case 1:
        Unload();
        tween::KillAll();
        Singleton<LogManager>::ReleaseInstance();
        SingletonMono<JsManager>::ReleaseInstance();
        engine::Engine::Get().Scenes().LoadScene("Update");
        return false;
      default:
        return false;
    }
  }

 private:
  int step_ = 0;
};

std::string Update::UPDATE_SCRIPT_KEY() { return "UPDATE_SCRIPT_" + engine::Application::Version(); }

std::optional<std::string> Update::GetUpdateScript() {
  engine::Engine& e = engine::Engine::Get();
  const std::string key = UPDATE_SCRIPT_KEY();
  std::optional<std::string> stored = e.Settings().GetString(key);
  if (stored && !stored->empty()) return stored;
  std::optional<std::string> builtin = e.Resources().LoadText(kBuiltinScript);
  e.Settings().SetString(key, builtin);
  return builtin;
}

void Update::SetUpdateScript(const std::optional<std::string>& script) {
  engine::Engine::Get().Settings().SetString(UPDATE_SCRIPT_KEY(), script);
}

void Update::Restart() {
  auto host = engine::Engine::Get().CreateGameObject("Restart");
  auto image = host->AddComponent<engine::Image>();
  image->StartRoutine(std::make_shared<Load>());
}

void Update::Unload() {
  for (const auto& component : engine::Engine::FindObjectsOfType<engine::Component>()) {
    component->StopAllRoutines();
  }
}

void Update::Start() {
  ShowIp();
  SingletonMono<JsManager>::ReleaseInstance();
  try {
    auto host = SingletonMono<JsManager>::GetInstance();
    if (!host) throw std::runtime_error("the script host could not be created");
    auto loader = std::make_shared<JsManager::BufferLoader>();
    loader->AddScript("app/update.js", GetUpdateScript());
    if (!host->Loader()) throw std::runtime_error("the script host has no loader chain");
    host->Loader()->AddLoader(loader, 0);
    if (!host->JsEnv()) throw std::runtime_error("the script host has no script environment");
    host->JsEnv()->Eval("require('./app/update')", "chunk");
  } catch (const std::exception& error) {
    SetUpdateScript(std::nullopt);
    if (--errorCount_ < 0) {
      // The one failure that ends the game: the client hears of it here.
      BootFailure::Of(engine::Engine::Get()).Report(error.what());
      throw;
    }
    Restart();
    engine::Debug::Write(engine::LogType::Error, error.what(), script::StackOf(error));
  }
}

void Update::ShowIp() {
  // An unset label or a failing address lookup must not stop the boot.
  if (!m_IpAddressTxt) {
    engine::Debug::LogWarning("Update: m_IpAddressTxt is not set; no address is shown");
    return;
  }
  if (!enableShowIp) {
    m_IpAddressTxt->SetText("");
    return;
  }
  std::string ip;
  try {
    ip = GetIp("192.168.");
  } catch (const std::exception& error) {
    engine::Debug::LogWarning(std::string("Update: network interfaces could not be listed: ") + error.what());
    ip = "ERROR";
  }
  m_IpAddressTxt->SetText("IP:" + ip);
}

std::string Update::GetIp(const std::string& filter) {
  for (const auto& nic : engine::Engine::Get().NetworkInterfaces()) {
    for (const auto& address : nic.unicastAddresses) {
      if (address.family != engine::AddressFamily::IPv4) continue;
      if (filter.empty() || address.address.rfind(filter, 0) == 0) return address.address;
    }
  }
  return "ERROR";
}

void Update::Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  if (auto it = fields.find("enableShowIp"); it != fields.end()) enableShowIp = it->get<bool>();
  if (auto it = fields.find("m_IpAddressTxt"); it != fields.end()) m_IpAddressTxt = refs.Get<engine::Text>(*it);
}
