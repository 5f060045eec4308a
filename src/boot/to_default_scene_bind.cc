// Script bindings of the first-scene guard and its awaiter.
#include "platform/script/bind.h"
#include "src/boot/to_default_scene.h"

namespace {

const script::Registration kToDefaultScene([] {
  using Awaiter = ToDefaultScene::PromiseAwaiter;
  script::Class<ToDefaultScene>("ToDefaultScene").Constructor(script::New<ToDefaultScene>()).Base<engine::Component>();
  script::Class<Awaiter>("ToDefaultScene.PromiseAwaiter")
      .Constructor(script::New<Awaiter>())
      .Property("IsCompleted", &Awaiter::IsCompleted)
      .Method("GetResult", &Awaiter::GetResult)
      .Method("OnCompleted", &Awaiter::OnCompleted)
      .Method("UnsafeOnCompleted", &Awaiter::UnsafeOnCompleted);
});

}  // namespace
