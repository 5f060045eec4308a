/*
 * Owns the list of running tweens and advances it from a frame hook held for the manager's
 * lifetime. The factories pass through Add, which stamps the current frame so that Update can
 * leave new tweens for the next one. Killing only sets a flag; the entry stays listed until the
 * sweep at the end of Update. The free functions forward to the current engine's manager.
 */
#include "platform/tween/tweens.h"

#include <algorithm>

namespace tween {

Tweens::Tweens(engine::Engine& engine)
    : engine_(engine),
      hook_(engine.AddFrameHook(engine::FramePhase::Tweens, [this] { Update(engine_.Time().deltaTime); })) {}

// The hook's lambda captures this, so it must not outlive the object.
Tweens::~Tweens() { engine_.RemoveFrameHook(hook_); }

template <class T>
std::shared_ptr<T> Tweens::Add(std::shared_ptr<T> tween) {
  tween->created_frame_ = engine_.Time().frameCount;
  tweens_.push_back(tween);
  return tween;
}

std::shared_ptr<Sequence> Tweens::NewSequence() { return Add(std::make_shared<Sequence>()); }

std::shared_ptr<AlphaFade> Tweens::FadeAlpha(const std::shared_ptr<engine::CanvasGroup>& group, float endValue,
                                             double duration) {
  return Add(std::make_shared<AlphaFade>(group, endValue, duration));
}

int Tweens::Kill(const std::shared_ptr<engine::Object>& target) {
  int killed = 0;
  for (const auto& t : tweens_) {
    // Finished tweens can remain listed until the next sweep; the IsActive test keeps them out of
    // the count.
    if (t->IsActive() && !t->nested_ && t->HasTarget(target)) {
      // Nothing is erased here, so a tween callback can call this during Update without shifting
      // the indices in use there.
      t->Kill();
      ++killed;
    }
  }
  return killed;
}

int Tweens::KillAll() {
  int killed = 0;
  for (const auto& t : tweens_) {
    if (t->IsActive() && !t->nested_) {
      t->Kill();
      ++killed;
    }
  }
  return killed;
}

int Tweens::ActiveCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive() && !t->nested_; }));
}

void Tweens::Update(double dt) {
  const auto frame = engine_.Time().frameCount;
  // Tweens made during the pass are appended (and wait for the next frame);
  // nothing is removed until the pass ends, so indexing stays valid.
  for (std::size_t i = 0, n = tweens_.size(); i < n; ++i) {
    const auto t = tweens_[i];  // the vector may grow while it runs
    // A nested tween gets its time from its sequence; advancing it here as well would count each
    // frame twice.
    if (!t->IsActive() || t->nested_ || t->created_frame_ == frame) continue;
    t->Advance(dt);
  }
  // This releases only the list's reference; a tween also held by a caller or a sequence lives on.
  std::erase_if(tweens_, [](const auto& t) { return !t->IsActive() || t->nested_; });
}

std::shared_ptr<Sequence> NewSequence() { return Tweens::Of(engine::Engine::Get()).NewSequence(); }

std::shared_ptr<AlphaFade> FadeAlpha(const std::shared_ptr<engine::CanvasGroup>& group, float endValue,
                                     double duration) {
  return Tweens::Of(engine::Engine::Get()).FadeAlpha(group, endValue, duration);
}

int Kill(const std::shared_ptr<engine::Object>& target) { return Tweens::Of(engine::Engine::Get()).Kill(target); }

int KillAll() { return Tweens::Of(engine::Engine::Get()).KillAll(); }

}  // namespace tween
