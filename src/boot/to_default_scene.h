#pragma once
// ToDefaultScene: the first-scene guard. The first one created in the
// process sends the game to build scene 0; every later one does nothing.
// Its PromiseAwaiter is a hand-completed awaitable scripts can make and
// query. Main thread.

#include <functional>
#include <vector>

#include "platform/engine/component.h"

class ToDefaultScene : public engine::Component {
 public:
  class PromiseAwaiter;

  void Awake() override;

 private:
  // Set by the first ToDefaultScene created in the process; never cleared.
  static inline bool init_ = false;
};

class ToDefaultScene::PromiseAwaiter {
 public:
  using Continuation = std::function<void()>;

  PromiseAwaiter() = default;

  [[nodiscard]] bool IsCompleted() const { return completed_; }
  void GetResult() const {}
  // Keeps the continuation until completion; once completed, fails with an
  // error of no message of its own.
  void OnCompleted(Continuation continuation);
  // Not implemented: always fails.
  void UnsafeOnCompleted(const Continuation& continuation);
  // Marks the awaiter completed, then runs the continuations in the order
  // they were added; one that throws stops the run and the error propagates.
  // A second call does nothing. Not visible to scripts.
  void Completed();

 private:
  bool completed_ = false;
  std::vector<Continuation> completedEvents_;
};
