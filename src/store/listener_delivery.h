#pragma once
// Results the store SDK reports on threads of its own, carried to the main
// thread: a Java thread posts (callback, code, message) to the inbox, and the
// engine's main thread delivers everything posted, in arrival order, at its
// next frame (after the components' Update). A delivery that throws is
// written to the engine's error log and the rest go on.
//
// One ListenerDelivery per engine (an engine service). The inbox outlives
// it: a post after the engine has gone is dropped, as there is no main
// thread left to deliver to.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

class ListenerDelivery {
 public:
  // A message the SDK leaves null reaches the callback as null.
  using Callback = std::function<void(std::int32_t code, const std::optional<std::string>& msg)>;

  class Inbox {
   public:
    // Any thread; false once the engine has gone.
    bool Post(Callback callback, std::int32_t code, std::optional<std::string> msg);

   private:
    friend class ListenerDelivery;
    struct Result {
      Callback callback;
      std::int32_t code;
      std::optional<std::string> msg;
    };
    std::deque<Result> Take();
    void Close();

    std::mutex mutex_;
    std::deque<Result> results_;
    bool open_ = true;
  };

  explicit ListenerDelivery(engine::Engine& engine);
  ~ListenerDelivery();
  ListenerDelivery(const ListenerDelivery&) = delete;
  ListenerDelivery& operator=(const ListenerDelivery&) = delete;

  [[nodiscard]] const std::shared_ptr<Inbox>& inbox() const { return inbox_; }

 private:
  void Deliver();

  engine::Engine& engine_;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  engine::Engine::HookId hook_;
};
