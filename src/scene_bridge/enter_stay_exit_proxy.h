/*
 * A shared template holds three optional callbacks and the gate for the middle one, and the
 * concrete proxies map engine notifications onto its Enter, Stay and Exit. The template argument
 * is the type handed to the callback: a pointer record, a contact or the other collider. Handlers
 * read the fields afresh each time, so a callback assigned or cleared between two notifications
 * takes effect at the next one.
 */
#pragma once
// The proxies with enter, stay and exit callbacks: UI drags, 3D and 2D
// contacts and triggers. `stay` runs only while `stayFrame` is true; every
// handler reads the fields at the moment of the notification.

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/collider.h"
#include "platform/engine/event_handlers.h"
#include "src/scene_bridge/proxy.h"

// An empty callback means the notification is dropped silently; nothing is kept for a callback set
// later.
template <class A>
class EnterStayExitProxy : public Proxy {
 public:
  using Callback = std::function<void(A)>;

  // Off by default, so setting `stay` alone has no effect until this is true as well. Enter and
  // Exit ignore it.
  bool stayFrame = false;
  Callback enter;
  Callback stay;
  Callback exit;

  // Drops the callbacks; stayFrame stays as it is.
  void Release() override {
    // The base releases its own part first; an override that left this call out would skip that
    // work.
    Proxy::Release();
    enter = nullptr;
    stay = nullptr;
    exit = nullptr;
  }

 protected:
  void Enter(A arg) {
    if (enter) enter(std::move(arg));
  }
  void Stay(A arg) {
    // Both conditions are tested at each notification, so clearing stayFrame pauses the stay calls
    // without losing the callback.
    if (stayFrame && stay) stay(std::move(arg));
  }
  void Exit(A arg) {
    if (exit) exit(std::move(arg));
  }
};

// A drag maps onto the three phases: begin is Enter, each move is Stay, end is Exit. With
// stayFrame false a script therefore sees the start and end of a drag but none of its movement.
class OnDragProxy : public EnterStayExitProxy<PointerEventRecord>,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData& eventData) final { Enter(ShareRecord(eventData)); }
  void OnDrag(engine::PointerEventData& eventData) final { Stay(ShareRecord(eventData)); }
  void OnEndDrag(engine::PointerEventData& eventData) final { Exit(ShareRecord(eventData)); }
};

// The overrides are private yet still reached, since virtual dispatch checks access on the base
// declaration.
class OnCollisionProxy : public EnterStayExitProxy<engine::Collision> {
 private:
  void OnCollisionEnter(const engine::Collision& c) override { Enter(c); }
  void OnCollisionStay(const engine::Collision& c) override { Stay(c); }
  void OnCollisionExit(const engine::Collision& c) override { Exit(c); }
};

class OnCollision2DProxy : public EnterStayExitProxy<engine::Collision2D> {
 private:
  void OnCollisionEnter2D(const engine::Collision2D& c) override { Enter(c); }
  void OnCollisionStay2D(const engine::Collision2D& c) override { Stay(c); }
  void OnCollisionExit2D(const engine::Collision2D& c) override { Exit(c); }
};

// Triggers pass the other collider as a shared pointer, not a contact record, so a callback that
// keeps its argument also keeps that collider object referenced.
class OnTriggerProxy : public EnterStayExitProxy<std::shared_ptr<engine::Collider>> {
 private:
  void OnTriggerEnter(const std::shared_ptr<engine::Collider>& other) override { Enter(other); }
  void OnTriggerStay(const std::shared_ptr<engine::Collider>& other) override { Stay(other); }
  void OnTriggerExit(const std::shared_ptr<engine::Collider>& other) override { Exit(other); }
};

class OnTrigger2DProxy : public EnterStayExitProxy<std::shared_ptr<engine::Collider2D>> {
 private:
  void OnTriggerEnter2D(const std::shared_ptr<engine::Collider2D>& other) override { Enter(other); }
  void OnTriggerStay2D(const std::shared_ptr<engine::Collider2D>& other) override { Stay(other); }
  void OnTriggerExit2D(const std::shared_ptr<engine::Collider2D>& other) override { Exit(other); }
};
