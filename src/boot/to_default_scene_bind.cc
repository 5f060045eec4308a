// Script bindings of the first-scene guard and its awaiter.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/boot/to_default_scene.h"

namespace {

const script::Registration kToDefaultScene([] {
  using Awaiter = ToDefaultScene::PromiseAwaiter;
  engine_bindings::MainThreadClass<ToDefaultScene>("ToDefaultScene").Constructor(script::New<ToDefaultScene>()).Base<engine::Component>();
  engine_bindings::MainThreadClass<Awaiter>("ToDefaultScene.PromiseAwaiter")
      .Constructor(script::New<Awaiter>())
      .Property("IsCompleted", &Awaiter::IsCompleted)
      .Method("GetResult", &Awaiter::GetResult)
      .Method("OnCompleted", &Awaiter::OnCompleted)
      .Method("UnsafeOnCompleted", &Awaiter::UnsafeOnCompleted);
});

}  // namespace
