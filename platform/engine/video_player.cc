/*
 * Holds a clip and a playing flag, and keeps the rule that playing implies a clip: Play does
 * nothing without one, and removing the clip stops playback.
 */
#include "platform/engine/video_player.h"

#include <nlohmann/json.hpp>

#include "platform/engine/scene_manager.h"

namespace engine {

void VideoPlayer::SetClip(std::optional<VideoClip> clip) {
  clip_ = clip;
  if (!clip_) playing_ = false;
}

void VideoPlayer::Play() {
  if (clip_) playing_ = true;
}

void VideoPlayer::Stop() { playing_ = false; }

void VideoPlayer::Deserialize(const nlohmann::json& fields, const SceneRefs& refs) {
  Component::Deserialize(fields, refs);
  auto it = fields.find("clip");
  // An absent key keeps the current clip, while an explicit null removes it.
  if (it == fields.end()) return;
  if (it->is_null()) {
    SetClip(std::nullopt);
    return;
  }
  const auto& clip = *it;
  // The unsigned test rejects -1 and also 24.0, which JSON parsing stores as a float.
  if (!clip.is_object() || !clip.contains("frameCount") || !clip["frameCount"].is_number_unsigned() ||
      !clip.contains("frameRate") || !clip["frameRate"].is_number()) {
    throw SceneError("clip needs a non-negative integer \"frameCount\" and a number \"frameRate\"");
  }
  SetClip(VideoClip{clip["frameCount"].get<std::uint64_t>(), clip["frameRate"].get<float>()});
}

}  // namespace engine
