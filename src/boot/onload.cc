#include "src/boot/onload.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/tween/tweens.h"

template <class T>
T& Onload::Required(const std::shared_ptr<T>& field, const char* name) const {
  if (!engine::IsAlive(field)) throw std::runtime_error(std::string("Onload: ") + name + " is not set");
  return *field;
}

void Onload::Awake() {
  StopWarning();
  StopVideo();
  PlayVideo();
}

void Onload::Skip() {
  if (Required(m_VideoObj, "m_VideoObj").ActiveSelf()) {
    StopVideo();
    PlayWarning();
  } else if (Required(m_WarningObj, "m_WarningObj").ActiveSelf()) {
    StopWarning();
    engine::Engine::Get().Scenes().LoadScene("Update");
  }
}

float Onload::VideoSeconds() const {
  const engine::VideoPlayer& player = Required(m_Video, "m_Video");
  const float frameRate = player.GetFrameRate();
  const float seconds = static_cast<float>(player.GetFrameCount()) / frameRate;
  // A clip without a positive frame rate has no length; the boot goes on to
  // the panel instead of waiting forever.
  if (!(frameRate > 0) || !std::isfinite(seconds)) {
    engine::Debug::LogWarning("Onload: the intro clip reports no positive frame rate; the video phase is skipped");
    return 0;
  }
  return seconds;
}

void Onload::PlayVideo() {
  StopVideo();
  Required(m_VideoObj, "m_VideoObj").SetActive(true);
  const float seconds = VideoSeconds();
  m_Video->Play();
  auto timeline = tween::NewSequence();
  timeline->AppendInterval(seconds).AppendCallback([self = engine::WeakRef<Onload>(SharedAs<Onload>())] {
    if (auto onload = self.Lock()) {
      onload->StopVideo();
      onload->PlayWarning();
    }
  });
  timeline->SetTarget(m_VideoObj->GetTransform());
}

void Onload::PlayWarning() {
  StopWarning();
  Required(m_WarningObj, "m_WarningObj").SetActive(true);
  auto timeline = tween::NewSequence();
  timeline->AppendInterval(kWarningSeconds)
      .Append(tween::FadeAlpha(m_WarningGroup, 0, kFadeSeconds))
      .AppendCallback([self = engine::WeakRef<Onload>(SharedAs<Onload>())] {
        if (auto onload = self.Lock()) {
          onload->StopWarning();
          engine::Engine::Get().Scenes().LoadScene("Update");
        }
      });
  timeline->SetTarget(m_WarningObj->GetTransform());
}

void Onload::StopVideo() {
  engine::GameObject& video = Required(m_VideoObj, "m_VideoObj");
  video.SetActive(false);
  tween::Kill(video.GetTransform());
  Required(m_Video, "m_Video").Stop();
}

void Onload::StopWarning() {
  engine::GameObject& panel = Required(m_WarningObj, "m_WarningObj");
  engine::CanvasGroup& group = Required(m_WarningGroup, "m_WarningGroup");
  panel.SetActive(false);
  tween::Kill(panel.GetTransform());
  tween::Kill(m_WarningGroup);
  group.SetAlpha(1);
}

void Onload::Deserialize(const nlohmann::json& fields, const engine::SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  if (auto it = fields.find("m_WarningObj"); it != fields.end()) m_WarningObj = refs.Get<engine::GameObject>(*it);
  if (auto it = fields.find("m_WarningGroup"); it != fields.end()) m_WarningGroup = refs.Get<engine::CanvasGroup>(*it);
  if (auto it = fields.find("m_VideoObj"); it != fields.end()) m_VideoObj = refs.Get<engine::GameObject>(*it);
  if (auto it = fields.find("m_Video"); it != fields.end()) m_Video = refs.Get<engine::VideoPlayer>(*it);
}
