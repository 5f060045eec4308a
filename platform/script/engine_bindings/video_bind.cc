// Engine.VideoPlayer: the intro video's player as scripts see it.
#include "platform/engine/video_player.h"
#include "platform/script/bind.h"

namespace {

const script::Registration kVideo([] {
  using engine::VideoPlayer;
  script::Class<VideoPlayer>("Engine.VideoPlayer")
      .Base<engine::Component>()
      .Property("frameCount", &VideoPlayer::GetFrameCount)
      .Property("frameRate", &VideoPlayer::GetFrameRate)
      .Property("isPlaying", &VideoPlayer::IsPlaying)
      .Method("Play", &VideoPlayer::Play)
      .Method("Stop", &VideoPlayer::Stop);
});

}  // namespace
