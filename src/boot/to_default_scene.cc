#include "src/boot/to_default_scene.h"

#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"

void ToDefaultScene::Awake() {
  if (init_) return;
  init_ = true;
  engine::Engine::Get().Scenes().LoadScene(0);
}

void ToDefaultScene::PromiseAwaiter::OnCompleted(Continuation continuation) {
  if (completed_) throw std::runtime_error("");
  completedEvents_.push_back(std::move(continuation));
}

void ToDefaultScene::PromiseAwaiter::UnsafeOnCompleted(const Continuation&) {
  throw std::logic_error("UnsafeOnCompleted is not implemented");
}

void ToDefaultScene::PromiseAwaiter::Completed() {
  if (completed_) return;
  completed_ = true;
  for (std::size_t i = 0; i < completedEvents_.size(); ++i) {
    if (completedEvents_[i]) completedEvents_[i]();
  }
}
