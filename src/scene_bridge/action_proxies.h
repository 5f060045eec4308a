/*
 * Each class here overrides one engine notification and hands it straight to the inherited
 * Forward, so control runs from the engine through the override to the ProxyAction base. The
 * template arguments of that base fix what Forward accepts: nothing, a bool or a
 * PointerEventRecord. No class adds state of its own, so the callback and its lifetime are matters
 * for the base in proxy.h.
 */
#pragma once
// The proxies with one callback: frame, life-cycle and application
// notifications without an argument, focus and pause with a truth value,
// and the UI pointer handlers with the pointer-event record.

#include "platform/engine/event_handlers.h"
#include "src/scene_bridge/proxy.h"

class UpdateProxy : public ProxyAction<> {
 public:
  void Update() override { Forward(); }
};

class FixedUpdateProxy : public ProxyAction<> {
 public:
  void FixedUpdate() override { Forward(); }
};

class LateUpdateProxy : public ProxyAction<> {
 public:
  void LateUpdate() override { Forward(); }
};

class OnEnableProxy : public ProxyAction<> {
 public:
  void OnEnable() override { Forward(); }
};

class OnDisableProxy : public ProxyAction<> {
 public:
  void OnDisable() override { Forward(); }
};

class OnGUIProxy : public ProxyAction<> {
 public:
  void OnGUI() override { Forward(); }
};

class OnApplicationQuitProxy : public ProxyAction<> {
 public:
  void OnApplicationQuit() override { Forward(); }
};

// The bool goes through unchanged, so one callback serves both directions: true when focus is
// gained, false when it is lost.
class OnApplicationFocusProxy : public ProxyAction<bool> {
 public:
  void OnApplicationFocus(bool hasFocus) override { Forward(hasFocus); }
};

class OnApplicationPauseProxy : public ProxyAction<bool> {
 public:
  void OnApplicationPause(bool paused) override { Forward(paused); }
};

// The handler interface supplies the virtual overridden here, while ProxyAction supplies Forward,
// so both bases are needed. The event data arrives by reference and goes through ShareRecord
// first, because Forward takes a PointerEventRecord and not the engine's reference. The override
// is final, so a derived class cannot bypass the forwarding.
class OnPointerClickProxy : public ProxyAction<PointerEventRecord>, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) final { Forward(ShareRecord(eventData)); }
};

class OnPointerDownProxy : public ProxyAction<PointerEventRecord>, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(engine::PointerEventData& eventData) final { Forward(ShareRecord(eventData)); }
};

class OnPointerEnterProxy : public ProxyAction<PointerEventRecord>, public engine::IPointerEnterHandler {
 public:
  void OnPointerEnter(engine::PointerEventData& eventData) final { Forward(ShareRecord(eventData)); }
};

class OnPointerExitProxy : public ProxyAction<PointerEventRecord>, public engine::IPointerExitHandler {
 public:
  void OnPointerExit(engine::PointerEventData& eventData) final { Forward(ShareRecord(eventData)); }
};

class OnPointerUpProxy : public ProxyAction<PointerEventRecord>, public engine::IPointerUpHandler {
 public:
  void OnPointerUp(engine::PointerEventData& eventData) final { Forward(ShareRecord(eventData)); }
};
