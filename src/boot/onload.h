#pragma once
// Onload: the boot scene's component. When created it plays the intro video
// for the clip's length, then shows the advisory panel for 2 s and fades it
// out over 1 s, then loads the scene "Update". Each phase is one tween
// timeline targeting its object's transform; Skip cuts the current phase
// short. Main thread.

#include <memory>

#include "platform/engine/canvas_group.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/video_player.h"

class Onload : public engine::Component {
 public:
  // Editor-set, all required: the panel, its group alpha, the video's
  // object and its player.
  std::shared_ptr<engine::GameObject> m_WarningObj;
  std::shared_ptr<engine::CanvasGroup> m_WarningGroup;
  std::shared_ptr<engine::GameObject> m_VideoObj;
  std::shared_ptr<engine::VideoPlayer> m_Video;

  // Video phase -> panel phase in full; panel phase -> "Update" at once;
  // nothing once both objects are inactive.
  void Skip();

  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) override;

  static constexpr float kWarningSeconds = 2;
  static constexpr float kFadeSeconds = 1;

 private:
  static constexpr const char* NEXT_SCENE = "Update";

  void PlayVideo();
  void PlayWarning();
  void StopVideo();
  void StopWarning();
  // The clip's length in seconds; 0 (with a warning) when it has none.
  float VideoSeconds() const;
  // The field, or std::runtime_error naming it when unset or destroyed.
  template <class T>
  T& Required(const std::shared_ptr<T>& field, const char* name) const;
};
