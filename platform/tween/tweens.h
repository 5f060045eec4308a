#pragma once
// Tweens: the engine's tween manager (one per engine, an engine service).
// It drives every top-level tween in the engine's Tweens frame phase by the
// frame's deltaTime, and drops tweens once they complete or are killed.
//
//   auto seq = tween::NewSequence();
//   seq->AppendInterval(2).Append(tween::FadeAlpha(group, 0, 1)).AppendCallback(done);
//   seq->SetTarget(panel->GetTransform());
//   tween::Kill(panel->GetTransform());   // cancels it; `done` never runs
//
// Kill(target) and KillAll() never complete what they kill. Kill(target)
// matches top-level tweens only (a tween inside a sequence goes with its
// sequence). The free functions use the current engine. Main thread.

#include <memory>
#include <vector>

#include "platform/engine/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/tween/alpha_fade.h"
#include "platform/tween/sequence.h"

namespace tween {

class Tweens {
 public:
  explicit Tweens(engine::Engine& engine);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  static Tweens& Of(engine::Engine& engine) { return engine.Service<Tweens>(); }

  std::shared_ptr<Sequence> NewSequence();
  std::shared_ptr<AlphaFade> FadeAlpha(const std::shared_ptr<engine::CanvasGroup>& group, float endValue,
                                       double duration);
  // The number of tweens killed.
  int Kill(const std::shared_ptr<engine::Object>& target);
  int KillAll();
  // Top-level tweens still running or waiting for their first frame.
  [[nodiscard]] int ActiveCount() const;

 private:
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> tween);
  void Update(double dt);

  engine::Engine& engine_;
  engine::Engine::HookId hook_;
  std::vector<std::shared_ptr<Tween>> tweens_;
};

std::shared_ptr<Sequence> NewSequence();
std::shared_ptr<AlphaFade> FadeAlpha(const std::shared_ptr<engine::CanvasGroup>& group, float endValue,
                                     double duration);
int Kill(const std::shared_ptr<engine::Object>& target);
int KillAll();

}  // namespace tween
