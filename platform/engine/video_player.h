#pragma once
// VideoPlayer: plays a clip given by scene data (frame count and frame rate).

#include <cstdint>
#include <optional>

#include "platform/engine/component.h"

namespace engine {

struct VideoClip {
  std::uint64_t frameCount = 0;
  float frameRate = 0;  // frames per second
};

class VideoPlayer : public Component {
 public:
  [[nodiscard]] const std::optional<VideoClip>& GetClip() const { return clip_; }
  void SetClip(std::optional<VideoClip> clip);
  // 0 without a clip.
  [[nodiscard]] std::uint64_t GetFrameCount() const { return clip_ ? clip_->frameCount : 0; }
  [[nodiscard]] float GetFrameRate() const { return clip_ ? clip_->frameRate : 0; }

  // Playing needs a clip; Stop rewinds.
  void Play();
  void Stop();
  [[nodiscard]] bool IsPlaying() const { return playing_; }

  // Fields: "clip": {"frameCount": n, "frameRate": fps} or null.
  void Deserialize(const nlohmann::json& fields, const SceneRefs& refs) override;

 private:
  std::optional<VideoClip> clip_;
  bool playing_ = false;
};

}  // namespace engine
