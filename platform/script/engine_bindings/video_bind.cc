// Engine.VideoPlayer: the intro video's player as scripts see it.
#include "platform/engine/video_player.h"
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"

namespace {

const script::Registration kVideo([] {
  using engine::VideoPlayer;
  engine_bindings::MainThreadClass<VideoPlayer>("Engine.VideoPlayer")
      .Base<engine::Component>()
      .Property("frameCount", &VideoPlayer::GetFrameCount)
      .Property("frameRate", &VideoPlayer::GetFrameRate)
      .Property("isPlaying", &VideoPlayer::IsPlaying)
      .Method("Play", &VideoPlayer::Play)
      .Method("Stop", &VideoPlayer::Stop);
});

}  // namespace
