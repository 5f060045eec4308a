#pragma once
// Proxy components: each forwards one kind of engine notification of its
// scene object to script callbacks while a callback is set, and falls
// silent once released. Three families share the base `Proxy`:
//   ProxyAction<>   one callback without arguments
//   ProxyAction<T>  one callback taking a T
//   EnterStayExitProxy<A> (enter_stay_exit_proxy.h)  enter, stay and exit
//                   callbacks taking an A, `stay` gated by `stayFrame`
// The hub (JsProxy) adds them to its object and keeps them by key; scripts
// may also make them. Main thread, apart from the final drop, which only
// drops the proxy's own callbacks (they post their release to their
// environment's thread).

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/event_data.h"

class Proxy : public engine::Component {
 public:
  Proxy() { Init(); }

  // The disposable interface: runs Release.
  void Dispose() { Release(); }
  // Runs once when the component is made; no class needs it.
  virtual void Init() {}
  // Drops the script callbacks; the component stays on its object.
  virtual void Release() {}
};

namespace scene_bridge_detail {
template <class T>
struct ActionCallback {
  using type = std::function<void(T)>;
};
template <>
struct ActionCallback<void> {
  using type = std::function<void()>;
};
}  // namespace scene_bridge_detail

template <class T = void>
class ProxyAction : public Proxy {
 public:
  using Callback = typename scene_bridge_detail::ActionCallback<T>::type;

  void Release() override {
    Proxy::Release();
    SetCallback(nullptr);
  }
  [[nodiscard]] virtual const Callback& GetCallback() const { return callback_; }
  virtual void SetCallback(Callback callback) { callback_ = std::move(callback); }

 protected:
  // Forwards one notification: the callback as the getter reads it now.
  template <class... A>
  void Forward(A&&... args) {
    if (const Callback& callback = GetCallback()) callback(std::forward<A>(args)...);
  }

 private:
  Callback callback_;
};

using PointerEventRecord = std::shared_ptr<engine::PointerEventData>;

// The record itself when something holds it by a shared handle (the event
// system and scripts do), else a copy.
PointerEventRecord ShareRecord(engine::PointerEventData& data);
