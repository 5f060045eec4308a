#pragma once
// Update: the component of the scene "Update". Before its first frame it
// starts the update script in a fresh script host; when that fails it clears
// the stored script and restarts the scene, at most three times per process.

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/text.h"

class Update : public engine::Component {
 public:
  // Editor-set: when true the label shows "IP:" and the local address.
  bool enableShowIp = false;
  // Editor-set: the label written on every start of the scene.
  std::shared_ptr<engine::Text> m_IpAddressTxt;

  // The stored update script, or the built-in one (which is then stored);
  // nullopt when there is neither.
  static std::optional<std::string> GetUpdateScript();
  // Stores a new script; null or empty makes the next read fall back to the built-in.
  static void SetUpdateScript(const std::optional<std::string>& script);

  // Requests a restart of the script side; the teardown happens one frame later.
  static void Restart();

  void Start() override;
  void Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) override;

 private:
  class Load;

  static std::string UPDATE_SCRIPT_KEY();
  static constexpr const char* NEXT_SCENE = "Update";
  static constexpr const char* kBuiltinScript = "Javascript/update.js";

  void ShowIp();
  static std::string GetIp(const std::string& filter);
  // Stops the routines of every active component, persistent ones included.
  static void Unload();

  // Start failures still answered with a restart; never reset while the process lives.
  static inline int errorCount_ = 3;
};
