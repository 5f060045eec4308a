/*
 * Routes engine notifications of one scene object to script callbacks, and lets go of those
 * callbacks on removal, disposal or the final drop. A registration either joins a one-shot list,
 * which RunOnce drains when the engine calls the matching hook, or adds a proxy component, sets
 * its callbacks and stores it through AddProxy. The key table holds weak handles, so the hub does
 * not keep a proxy alive. A static registry links the hubs by weak references; DisposeAll turns
 * these into strong ones under the lock and releases after unlocking.
 */
#include "src/scene_bridge/js_proxy.h"

#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

// Guards the registry only, not a hub's lists or key table. It is not recursive, so nothing that
// may run a hub's destructor can happen while it is held.
std::mutex JsProxy::registryMutex_;
// Null until the first Create and again after DisposeAll, so its users test it first.
std::unique_ptr<JsProxy::Registry> JsProxy::referenceInstances_;

namespace {

// The engine's log and exception report when an engine is alive (a hub
// may outlive it in a script's hands).
void ReportFailure(const engine::Object& source, const char* hook, const std::exception& error) {
  if (engine::Engine* e = engine::Engine::Current()) e->ReportException(source, hook, error);
}

// For a throw that is not a std::exception, where only a fixed text can be passed on.
void ReportFailure(const engine::Object& source, const char* hook, const std::string& message) {
  if (engine::Engine* e = engine::Engine::Current()) e->ReportException(source, hook, message);
}

}  // namespace

std::shared_ptr<JsProxy> JsProxy::Create() {
  auto hub = std::make_shared<JsProxy>(Passkey{});
  // The hub owns the SelfRef, which points back weakly, and the registry shares the SelfRef: no
  // cycle arises and being registered does not keep a hub alive.
  hub->referenceSelf_ = std::make_shared<SelfRef>(SelfRef{hub});
  std::lock_guard lock(registryMutex_);
  if (!referenceInstances_) referenceInstances_ = std::make_unique<Registry>();
  referenceInstances_->insert(hub->referenceSelf_);
  return hub;
}

JsProxy::~JsProxy() {
  {
    // The lock ends before Dispose: dropping a callback may drop the last handle to another hub,
    // whose destructor takes the same mutex.
    std::lock_guard lock(registryMutex_);
    if (referenceInstances_ && referenceSelf_) referenceInstances_->erase(referenceSelf_);
  }
  Dispose(false);
}

void JsProxy::DisposeAll() {
  // Strong handles gathered here keep each hub alive past the unlock, so none can be destroyed in
  // the middle of the loop below.
  std::vector<std::shared_ptr<JsProxy>> hubs;
  {
    std::lock_guard lock(registryMutex_);
    if (!referenceInstances_) return;
    for (const auto& ref : *referenceInstances_) {
      if (auto hub = ref->hub.lock()) hubs.push_back(std::move(hub));
    }
    referenceInstances_.reset();
  }
  // Outside the lock: a hub whose last holder goes meanwhile takes it.
  for (const auto& hub : hubs) {
    hub->Dispose(false);
    // With no SelfRef the destructor skips the registry. The hub is not registered again: after
    // DisposeAll on hubs 1 and 2 and a Create of hub 3, a second DisposeAll reaches only hub 3,
    // even if hub 1 has taken new callbacks.
    hub->referenceSelf_.reset();
  }
}

std::shared_ptr<engine::GameObject> JsProxy::RequireObject(const char* operation) const {
  auto go = GetGameObject();
  if (!go) throw JsProxyNullReference(std::string(operation) + ": this JsProxy is not attached to a scene object");
  return go;
}

// The key doubles as the operation name in the error, as in "Update: this JsProxy is not attached
// to a scene object".
template <class P>
std::shared_ptr<P> JsProxy::AddAction(const std::string& key, typename P::Callback callback) {
  auto made = RequireObject(key.c_str())->AddComponent(std::make_shared<P>());
  auto proxy = std::static_pointer_cast<P>(made);
  // A component that is not alive after the add gives none before the table is touched, so an
  // earlier entry under this key stays in force.
  if (!engine::IsAlive(proxy)) return nullptr;
  // Only after the add: the add's own wake and enable reach no callback.
  proxy->SetCallback(std::move(callback));
  AddProxy(key, proxy);
  return proxy;
}

template <class P>
std::shared_ptr<P> JsProxy::AddEnterStayExit(const char* operation, const char* key, typename P::Callback enter,
                                             typename P::Callback stay, typename P::Callback exit, bool stayFrame) {
  auto go = RequireObject(operation);
  auto proxy = std::static_pointer_cast<P>(go->AddComponent(std::make_shared<P>()));
  // Unlike AddAction, a refused add throws here, naming the proxy type and the scene object.
  if (!proxy) {
    throw JsProxyNullReference(std::string(operation) + ": the engine did not add a " + engine::TypeNameOf<P>() +
                               " to '" + go->GetName() + "'");
  }
  proxy->enter = std::move(enter);
  proxy->stay = std::move(stay);
  proxy->exit = std::move(exit);
  proxy->stayFrame = stayFrame;
  AddProxy(key, proxy);
  return proxy;
}

std::shared_ptr<ProxyAction<>> JsProxy::Proxy(const std::optional<std::string>& name, Callback callback) {
  if (!name) return nullptr;
  const std::string& key = *name;
  // Before the hook has run, the callback is queued; afterwards it runs at once, inside the
  // registering call, and what it throws goes to that caller instead of ReportFailure. An empty
  // callback is dropped, so RunOnce can call every entry unchecked. The result is none either way,
  // since no component is made.
  auto once = [&](std::vector<Callback>& list, bool flag) -> std::shared_ptr<ProxyAction<>> {
    if (flag) {
      if (callback) callback();
    } else if (callback) {
      list.push_back(std::move(callback));
    }
    return nullptr;
  };
  // These three keys need no scene object; the ones below throw JsProxyNullReference without one.
  if (key == "Awake") return once(awakeCallback_, activated_);
  if (key == "Start") return once(startCallback_, started_);
  if (key == "OnDestroy") return once(destroyCallback_, destroyed_);
  if (key == "Update") return AddAction<UpdateProxy>(key, std::move(callback));
  if (key == "FixedUpdate") return AddAction<FixedUpdateProxy>(key, std::move(callback));
  if (key == "LateUpdate") return AddAction<LateUpdateProxy>(key, std::move(callback));
  if (key == "OnEnable") return AddAction<OnEnableProxy>(key, std::move(callback));
  if (key == "OnDisable") return AddAction<OnDisableProxy>(key, std::move(callback));
  if (key == "OnGUI") return AddAction<OnGUIProxy>(key, std::move(callback));
  if (key == "OnApplicationQuit") return AddAction<OnApplicationQuitProxy>(key, std::move(callback));
  return nullptr;
}

std::shared_ptr<ProxyAction<bool>> JsProxy::ProxyBool(const std::optional<std::string>& name, BoolCallback callback) {
  if (!name) return nullptr;
  if (*name == "OnApplicationFocus") return AddAction<OnApplicationFocusProxy>(*name, std::move(callback));
  if (*name == "OnApplicationPause") return AddAction<OnApplicationPauseProxy>(*name, std::move(callback));
  return nullptr;
}

std::shared_ptr<ProxyAction<PointerEventRecord>> JsProxy::ProxyPointerEventData(const std::optional<std::string>& name,
                                                                                PointerCallback callback) {
  if (!name) return nullptr;
  const std::string& key = *name;
  if (key == "OnPointerClick") return AddAction<OnPointerClickProxy>(key, std::move(callback));
  if (key == "OnPointerDown") return AddAction<OnPointerDownProxy>(key, std::move(callback));
  if (key == "OnPointerEnter") return AddAction<OnPointerEnterProxy>(key, std::move(callback));
  if (key == "OnPointerExit") return AddAction<OnPointerExitProxy>(key, std::move(callback));
  if (key == "OnPointerUp") return AddAction<OnPointerUpProxy>(key, std::move(callback));
  return nullptr;
}

std::shared_ptr<OnDragProxy> JsProxy::ProxyDrag(OnDragProxy::Callback enter, OnDragProxy::Callback stay,
                                                OnDragProxy::Callback exit, bool stayFrame) {
  return AddEnterStayExit<OnDragProxy>("ProxyDrag", "OnDrag", std::move(enter), std::move(stay), std::move(exit),
                                       stayFrame);
}

std::shared_ptr<OnCollisionProxy> JsProxy::ProxyCollision(OnCollisionProxy::Callback enter,
                                                          OnCollisionProxy::Callback stay,
                                                          OnCollisionProxy::Callback exit, bool stayFrame) {
  return AddEnterStayExit<OnCollisionProxy>("ProxyCollision", "OnCollision", std::move(enter), std::move(stay),
                                            std::move(exit), stayFrame);
}

std::shared_ptr<OnCollision2DProxy> JsProxy::ProxyCollision2D(OnCollision2DProxy::Callback enter,
                                                              OnCollision2DProxy::Callback stay,
                                                              OnCollision2DProxy::Callback exit, bool stayFrame) {
  return AddEnterStayExit<OnCollision2DProxy>("ProxyCollision2D", "OnCollision2D", std::move(enter), std::move(stay),
                                              std::move(exit), stayFrame);
}

std::shared_ptr<OnTriggerProxy> JsProxy::ProxyTrigger(OnTriggerProxy::Callback enter, OnTriggerProxy::Callback stay,
                                                      OnTriggerProxy::Callback exit, bool stayFrame) {
  return AddEnterStayExit<OnTriggerProxy>("ProxyTrigger", "OnTrigger", std::move(enter), std::move(stay),
                                          std::move(exit), stayFrame);
}

std::shared_ptr<OnTrigger2DProxy> JsProxy::ProxyTrigger2D(OnTrigger2DProxy::Callback enter,
                                                          OnTrigger2DProxy::Callback stay,
                                                          OnTrigger2DProxy::Callback exit, bool stayFrame) {
  return AddEnterStayExit<OnTrigger2DProxy>("ProxyTrigger2D", "OnTrigger2D", std::move(enter), std::move(stay),
                                            std::move(exit), stayFrame);
}

// Inside the class the plain name Proxy means the registration method, hence ::Proxy for the
// component type.
void JsProxy::AddProxy(const std::optional<std::string>& name, const std::shared_ptr<::Proxy>& proxy) {
  if (!name) throw std::invalid_argument("AddProxy: the key must not be none");
  // An entry without a proxy would fail every later removal half-way.
  if (!proxy) throw std::invalid_argument("AddProxy: the proxy must not be none");
  // Removal comes before the store, so the old proxy is released and its destruction requested
  // while the table still leads to it. On an object named "Door" a second "Update" logs "Repeat
  // add proxy: Door / Update".
  if (RemoveProxy(name)) {
    const std::string message = "Repeat add proxy: " + GetName() + kRepeatSeparator + *name;
    if (engine::Engine* e = engine::Engine::Current()) e->Log().Warning(message);
  }
  if (!proxies_) proxies_ = std::make_unique<std::map<std::string, engine::WeakRef<::Proxy>>>();
  (*proxies_)[*name] = proxy;
}

bool JsProxy::RemoveProxy(const std::optional<std::string>& name) {
  // The table is tested before the key: with no table yet, or after Dispose, a none key gives
  // false; once a table exists, even an empty one, it throws. GetProxy does the same.
  if (!proxies_) return false;
  if (!name) throw std::invalid_argument("RemoveProxy: the key must not be none");
  auto it = proxies_->find(*name);
  if (it == proxies_->end()) return false;
  auto proxy = it->second.LockAny();
  // Erased before the release, so code that runs during it no longer finds the key, and the
  // iterator is not used again.
  proxies_->erase(it);
  if (!proxy) return false;  // destroyed and let go: nothing left to release
  proxy->Release();
  engine::Engine::Destroy(proxy);
  // Read after the destroy request, so true relies on Destroy not ending the component at once.
  return proxy->IsAlive();
}

// May return a component that is already destroyed but still held by someone; callers that care
// must check IsAlive.
std::shared_ptr<Proxy> JsProxy::GetProxy(const std::optional<std::string>& name) const {
  if (!proxies_) return nullptr;
  if (!name) throw std::invalid_argument("GetProxy: the key must not be none");
  auto it = proxies_->find(*name);
  return it == proxies_->end() ? nullptr : it->second.LockAny();
}

void JsProxy::Dispose(bool destroy) {
  awakeCallback_.clear();
  startCallback_.clear();
  destroyCallback_.clear();
  // Taking the table out first leaves proxies_ null, so a registration made during the releases
  // starts a new table instead of changing the one being walked.
  auto table = std::move(proxies_);
  if (!table) return;
  for (const auto& [key, handle] : *table) {
    auto proxy = handle.LockAny();
    if (!proxy) continue;
    proxy->Release();
    if (destroy) engine::Engine::Destroy(proxy);
  }
}

void JsProxy::RunOnce(std::vector<Callback>& list, bool& flag, const char* hook) {
  // The list is emptied and the flag set before the first call. A callback that registers for the
  // same hook therefore runs its new callback at once rather than adding to a list already
  // drained, and a Dispose from a callback cannot disturb this loop, though the remaining
  // callbacks still run.
  auto callbacks = std::exchange(list, {});
  flag = true;
  for (const auto& callback : callbacks) {
    try {
      callback();
    } catch (const std::exception& e) {
      ReportFailure(*this, hook, e);
    } catch (...) {
      ReportFailure(*this, hook, "unknown exception");
    }
  }
}

void JsProxy::Awake() { RunOnce(awakeCallback_, activated_, "Awake"); }

void JsProxy::Start() { RunOnce(startCallback_, started_, "Start"); }

void JsProxy::OnDestroy() {
  // The callbacks must run before Dispose, which clears this very list; they can also still reach
  // the stored proxies by key.
  RunOnce(destroyCallback_, destroyed_, "OnDestroy");
  Dispose(true);
}
