#pragma once
// JsProxy: the hub through which scripts attach to one scene object (at most
// one per object). Wake, start and destroy are served by one-shot callback
// lists; every other notification by a proxy component that the hub adds to
// its object and keeps under its key (keys compare exactly). A registry of
// weak references to every hub lets DisposeAll release, in one call, every
// script callback that any hub or its proxies hold.
//
// Main thread, apart from construction and the final drop (the hub's
// destructor), which may run on any thread: both, and DisposeAll, take the
// registry's lock around every read or change of the registry.
//
// Failures are std::invalid_argument (a none key or proxy) and
// JsProxyNullReference (no scene object, an add the engine refused).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "src/scene_bridge/action_proxies.h"
#include "src/scene_bridge/enter_stay_exit_proxy.h"

class JsProxyNullReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsProxy : public engine::Component {
  struct Passkey {};

 public:
  using Callback = std::function<void()>;
  using BoolCallback = std::function<void(bool)>;
  using PointerCallback = std::function<void(PointerEventRecord)>;

  // Every hub is made here, so that it is in the registry from the start.
  static std::shared_ptr<JsProxy> Create();
  explicit JsProxy(Passkey) {}
  // The final drop: leaves the registry, then Dispose(false).
  ~JsProxy() override;

  [[nodiscard]] bool OnePerObject() const override { return true; }

  // The registration keys of the three forms; any other key returns none
  // and changes nothing.
  std::shared_ptr<ProxyAction<>> Proxy(const std::optional<std::string>& name, Callback callback);
  std::shared_ptr<ProxyAction<bool>> ProxyBool(const std::optional<std::string>& name, BoolCallback callback);
  std::shared_ptr<ProxyAction<PointerEventRecord>> ProxyPointerEventData(const std::optional<std::string>& name,
                                                                         PointerCallback callback);
  // Stored under "OnDrag", "OnCollision", "OnCollision2D", "OnTrigger" and
  // "OnTrigger2D".
  std::shared_ptr<OnDragProxy> ProxyDrag(OnDragProxy::Callback enter, OnDragProxy::Callback stay,
                                         OnDragProxy::Callback exit, bool stayFrame = false);
  std::shared_ptr<OnCollisionProxy> ProxyCollision(OnCollisionProxy::Callback enter, OnCollisionProxy::Callback stay,
                                                   OnCollisionProxy::Callback exit, bool stayFrame = false);
  std::shared_ptr<OnCollision2DProxy> ProxyCollision2D(OnCollision2DProxy::Callback enter,
                                                       OnCollision2DProxy::Callback stay,
                                                       OnCollision2DProxy::Callback exit, bool stayFrame = false);
  std::shared_ptr<OnTriggerProxy> ProxyTrigger(OnTriggerProxy::Callback enter, OnTriggerProxy::Callback stay,
                                               OnTriggerProxy::Callback exit, bool stayFrame = false);
  std::shared_ptr<OnTrigger2DProxy> ProxyTrigger2D(OnTrigger2DProxy::Callback enter, OnTrigger2DProxy::Callback stay,
                                                   OnTrigger2DProxy::Callback exit, bool stayFrame = false);

  // Stores `proxy` under `name`, releasing and destroying what was there
  // (with a warning when that was still alive).
  void AddProxy(const std::optional<std::string>& name, const std::shared_ptr<::Proxy>& proxy);
  // True when an entry was found and its component was still alive; the
  // entry goes, its proxy is released and its destruction requested.
  bool RemoveProxy(const std::optional<std::string>& name);
  [[nodiscard]] std::shared_ptr<::Proxy> GetProxy(const std::optional<std::string>& name) const;

  // Drops the one-shot lists, releases every stored proxy (and with
  // `destroy` requests its destruction) and drops the key table. The flags
  // and the registry entry stay; the hub stays usable.
  void Dispose(bool destroy = true);
  // Dispose(false) on every hub the registry reaches, which then leaves
  // every hub out of any registry; the next hub made starts a new one.
  static void DisposeAll();

  [[nodiscard]] bool IsActivated() const noexcept { return activated_; }
  [[nodiscard]] bool IsStarted() const noexcept { return started_; }
  [[nodiscard]] bool IsDestroyed() const noexcept { return destroyed_; }

  // The separator between the object's name and the key in the repeated-key warning.
  static constexpr const char* kRepeatSeparator = " / ";

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct SelfRef {
    std::weak_ptr<JsProxy> hub;
  };
  using Registry = std::unordered_set<std::shared_ptr<SelfRef>>;

  std::shared_ptr<engine::GameObject> RequireObject(const char* operation) const;
  template <class P>
  std::shared_ptr<P> AddAction(const std::string& key, typename P::Callback callback);
  template <class P>
  std::shared_ptr<P> AddEnterStayExit(const char* operation, const char* key, typename P::Callback enter,
                                      typename P::Callback stay, typename P::Callback exit, bool stayFrame);
  // Sets the flag, then runs and clears the list: every callback runs, each
  // failure is logged at exception level.
  void RunOnce(std::vector<Callback>& list, bool& flag, const char* hook);

  static std::mutex registryMutex_;
  static std::unique_ptr<Registry> referenceInstances_;

  std::shared_ptr<SelfRef> referenceSelf_;
  std::unique_ptr<std::map<std::string, engine::WeakRef<::Proxy>>> proxies_;
  std::vector<Callback> awakeCallback_;
  std::vector<Callback> startCallback_;
  std::vector<Callback> destroyCallback_;
  bool activated_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};
