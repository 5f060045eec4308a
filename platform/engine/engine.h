#pragma once
// Engine: the headless engine. One Engine object owns every scene object and
// service; nothing else holds engine state, so each test makes a fresh one.
//
// The Engine registers itself as the current one on construction and clears
// that on destruction (Current(), Get()); at most one may be alive at a time
// (a second construction throws std::logic_error). Its main thread is the
// thread that constructed it; the object model, scenes, routines, UI and
// physics are main-thread only. The log, Quit(), Current() and object
// liveness tests are safe from any thread.
//
// Frame order (Step and Run):
//   off-main-thread log messages to main-thread listeners; a scene load
//   requested between frames; Start of new components;
//   0..n fixed steps: FixedUpdate, FixedStep hooks, 3D then 2D collision and
//   trigger enter/stay/exit, routines waiting for the fixed step;
//   UI input events; Start of components added since; Update, Update hooks;
//   routines; Tweens hooks; LateUpdate, LateUpdate hooks, UI mesh rebuilds;
//   OnGUI (GuiPassesPerFrame() passes); routines waiting for the end of the
//   frame; end-of-frame destruction; a pending scene load.
// Time: frame N's `time` is the clock at the end of its delta; fixed steps run
// while fixed time + fixedDeltaTime <= time (integer nanoseconds inside, so a
// stepped clock is exact).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <shared_mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine_options.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/physics_world.h"
#include "platform/engine/resource_store.h"
#include "platform/engine/routine_runner.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings_store.h"

namespace engine {

class Graphic;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine, or null. Any thread.
  static Engine* Current() noexcept;
  // Calls fn(engine) with the live engine, which cannot finish ending until
  // fn returns; false, without calling, when none is alive. Any thread; fn
  // must not wait for the main thread.
  template <class F>
  static bool WithCurrent(F&& fn);
  // The live engine; throws std::logic_error when there is none.
  static Engine& Get();
  [[nodiscard]] bool IsMainThread() const noexcept { return std::this_thread::get_id() == main_thread_; }
  // Whether the calling thread is the live engine's main thread; true on
  // every thread while no engine is alive (there is no scene state to
  // guard then). Any thread.
  [[nodiscard]] static bool OnMainThread() noexcept;

  // --- Frame loop ---
  // Stepped clock: runs `frames` frames of `deltaSeconds` each (default: the
  // options' stepDeltaTime). Ignores quit requests.
  void Step(std::int64_t frames = 1);
  void Step(std::int64_t frames, double deltaSeconds);
  // Real clock: runs frames until Quit() is requested or a limit is reached,
  // then raises OnApplicationQuit and returns.
  void Run(const RunOptions& options = {});
  void Quit() noexcept { quit_requested_.store(true); }  // any thread
  [[nodiscard]] bool IsQuitRequested() const noexcept { return quit_requested_.load(); }
  [[nodiscard]] const FrameTime& Time() const noexcept { return time_; }
  // The immediate-mode GUI pass may run several times a frame; throws
  // std::invalid_argument below 0.
  void SetGuiPassesPerFrame(int passes);
  [[nodiscard]] int GuiPassesPerFrame() const noexcept { return gui_passes_; }

  // --- Application ---
  void SetApplicationFocus(bool hasFocus);
  void SetApplicationPause(bool paused);
  void ApplicationQuit();  // OnApplicationQuit to every live component that woke
  [[nodiscard]] const std::string& Version() const noexcept { return options_.version; }
  [[nodiscard]] const std::filesystem::path& DataPath() const noexcept { return options_.dataPath; }
  [[nodiscard]] const std::vector<std::string>& CommandLineArgs() const noexcept { return options_.commandLineArgs; }
  // A value in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int RandomRange(int minInclusive, int maxExclusive);
  // Throws what the source throws (std::system_error for the OS's).
  [[nodiscard]] std::vector<NetworkInterface> NetworkInterfaces() const;

  // --- Services ---
  [[nodiscard]] Logger& Log() noexcept { return log_; }
  [[nodiscard]] SettingsStore& Settings() noexcept { return settings_; }
  [[nodiscard]] const ResourceStore& Resources() const noexcept { return resources_; }
  [[nodiscard]] SceneManager& Scenes() noexcept { return scenes_; }
  [[nodiscard]] ComponentRegistry& Types() noexcept { return types_; }
  [[nodiscard]] PhysicsWorld& Physics() noexcept { return physics_; }
  [[nodiscard]] EventSystem& Events() noexcept { return events_; }

  // Per-engine state of other platform libraries (e.g. the tween manager): a
  // T constructed from Engine& on first use, destroyed with the engine (after
  // every object, in reverse order of creation). Main thread.
  template <class T>
  T& Service();

  using HookId = std::uint64_t;
  HookId AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(HookId id);
  // Runs `hook` once when the engine begins to end, before any of its
  // objects goes (the latest added first): a service with threads of its own
  // stops them there, while everything they may call is still whole. Main
  // thread.
  void AddShutdownHook(std::function<void()> hook);

  // --- Objects ---
  // A new active object in the active scene (or under `parent`).
  std::shared_ptr<GameObject> CreateGameObject(std::string name = "GameObject",
                                               const std::shared_ptr<GameObject>& parent = nullptr);
  // Destruction at the end of the frame (the object tests alive until then);
  // a second request, a null or a destroyed object is a no-op. Destroying a
  // GameObject destroys its children and components.
  static void Destroy(const std::shared_ptr<Object>& object);
  static void DestroyImmediate(const std::shared_ptr<Object>& object);
  // Keeps the object's root (and so the object) across scene loads.
  static void DontDestroyOnLoad(const std::shared_ptr<Object>& object);
  // First component of type T on an object active in the hierarchy, across
  // every loaded scene (persistent objects included), in creation order;
  // skips components whose destruction is pending. The enabled flag is not
  // considered.
  template <class T>
  static std::shared_ptr<T> FindObjectOfType();
  template <class T>
  static std::vector<std::shared_ptr<T>> FindObjectsOfType();
  // Live objects in creation order.
  [[nodiscard]] std::vector<std::shared_ptr<GameObject>> AllGameObjects() const;

  // Runs `fn` as notification `hook` of `c`: an exception is logged at
  // exception level with its message and swallowed.
  template <class F>
  void InvokeGuarded(Component& c, const char* hook, F&& fn);
  void ReportException(const Object& source, const char* hook, const std::string& message,
                       const std::string& stack = {});
  // The same for a failure: its message, and the stack it carries (as the
  // stack reader tells) above the place it reached the engine.
  void ReportException(const Object& source, const char* hook, const std::exception& error);
  // How to read the stack a failure carries (a script error's, for one);
  // none by default. Main thread.
  void SetStackReader(std::function<std::string(const std::exception&)> reader) { stack_reader_ = std::move(reader); }
  [[nodiscard]] std::string StackOf(const std::exception& error) const;

  // UI: a graphic to rebuild after LateUpdate.
  void MarkGraphicDirty(const std::shared_ptr<Graphic>& graphic);

  // Object ids; any thread.
  std::int64_t NextInstanceId() noexcept { return next_instance_id_.fetch_add(1) + 1; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend class RoutineRunner;
  friend class PhysicsWorld;

  void RequireMainThread(const char* what) const;
  void RunFrame(std::int64_t delta_ns);
  // Starts what is due and returns the snapshot it went through, which the
  // passes up to the next Start pass reuse.
  const std::vector<std::shared_ptr<Component>>& StartPass();
  template <class F>
  void ComponentPass(const std::vector<std::shared_ptr<Component>>& components, const char* hook, F&& fn);
  void RunHooks(FramePhase phase);
  void RebuildGraphics();
  void EndOfFrameDestruction();
  std::vector<std::shared_ptr<Component>> SnapshotComponents() const;
  static bool Eligible(const Component& c);  // enabled, started, object active

  // Object model (main thread).
  std::shared_ptr<Component> Attach(const std::shared_ptr<GameObject>& go, std::shared_ptr<Component> c,
                                    const std::function<void(Component&)>& setup);
  std::shared_ptr<Component> ReplaceTransform(const std::shared_ptr<GameObject>& go, std::shared_ptr<Component> c);
  void WakeAndEnable(Component& c);
  void WakeLoaded();  // a scene build ended: wake its components in creation order
  void SetActive(GameObject& go, bool active);
  // `known_acyclic`: the caller has ruled out cycles (a validated scene file),
  // so the walk up the parent's ancestors is skipped.
  void SetParent(GameObject& go, const std::shared_ptr<GameObject>& parent, bool known_acyclic = false);
  void RefreshHierarchy(GameObject& go, bool parent_active);
  void SetEnabled(Component& c, bool enabled);
  void RequestDestroy(const std::shared_ptr<Object>& object);
  void DestroyNow(const std::shared_ptr<Object>& object);
  void DestroyGameObjectNow(const std::shared_ptr<GameObject>& go);
  void DestroyComponentNow(const std::shared_ptr<Component>& c);
  void KeepAcrossLoads(const std::shared_ptr<Object>& object);
  void DestroyAllObjects(bool keep_persistent);
  // Drops the destroyed from the object list and their parents' child lists,
  // once per batch of destruction.
  void CompactDestroyed();
  void SetSceneRecursive(GameObject& go, int scene);
  template <class T>
  std::vector<std::shared_ptr<T>> FindAll(bool first_only) const;
  // Whether an object or one of its ancestors awaits destruction, each
  // object's answer worked out once per search (hierarchies may be deep).
  class PendingDestroyMemo {
   public:
    bool InHierarchy(const GameObject& go);

   private:
    std::unordered_map<const GameObject*, bool> known_;
    std::vector<const GameObject*> path_;
  };

  static std::atomic<Engine*> current_;
  // The live engine's main thread (none while no engine is alive), readable
  // from threads that must not touch the engine itself.
  static std::atomic<std::thread::id> current_main_thread_;
  // Held shared by WithCurrent, exclusively while the engine withdraws.
  static std::shared_mutex current_guard_;

  EngineOptions options_;
  const std::thread::id main_thread_;
  std::atomic<std::int64_t> next_instance_id_{0};
  std::atomic<bool> quit_requested_{false};

  Logger log_;
  SettingsStore settings_;
  ResourceStore resources_;
  ComponentRegistry types_;
  SceneManager scenes_;
  PhysicsWorld physics_;
  EventSystem events_;
  RoutineRunner routines_;
  std::mt19937 random_;

  FrameTime time_;
  std::int64_t time_ns_ = 0;
  std::int64_t fixed_time_ns_ = 0;
  std::int64_t fixed_delta_ns_;
  std::int64_t step_delta_ns_;
  int gui_passes_ = 1;
  bool in_frame_ = false;

  std::vector<std::shared_ptr<GameObject>> objects_;    // creation order; the destroyed until CompactDestroyed
  bool objects_stale_ = false;                          // objects_ holds destroyed objects
  std::vector<std::weak_ptr<GameObject>> stale_parents_;  // child lists holding destroyed objects
  std::vector<std::shared_ptr<Component>> frame_components_;  // the last Start pass's snapshot
  std::vector<std::shared_ptr<Object>> destroy_queue_;  // requested, in order
  std::vector<std::weak_ptr<Graphic>> dirty_graphics_;
  int loading_depth_ = 0;                               // > 0: a scene is being built
  std::vector<std::weak_ptr<Component>> loading_components_;

  struct Hook {
    HookId id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  HookId next_hook_id_ = 1;
  std::vector<std::function<void()>> shutdown_hooks_;
  std::function<std::string(const std::exception&)> stack_reader_;
  // `where` under the stack `error` carries, for an exception-level entry.
  [[nodiscard]] std::string WithStack(const std::exception& error, const std::string& where) const;

  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::type_index> service_order_;
};

template <class T>
T& Engine::Service() {
  const std::type_index key(typeid(T));
  auto it = services_.find(key);
  if (it == services_.end()) {
    RequireMainThread("Engine::Service");
    auto made = std::make_shared<T>(*this);
    it = services_.emplace(key, made).first;
    service_order_.push_back(key);
  }
  return *static_cast<T*>(it->second.get());
}

template <class F>
bool Engine::WithCurrent(F&& fn) {
  std::shared_lock lock(current_guard_);
  Engine* e = current_.load();
  if (!e) return false;
  fn(*e);
  return true;
}

template <class F>
void Engine::InvokeGuarded(Component& c, const char* hook, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ReportException(c, hook, e);
  } catch (...) {
    ReportException(c, hook, "unknown exception");
  }
}

template <class T>
std::shared_ptr<T> Engine::FindObjectOfType() {
  auto found = Get().FindAll<T>(true);
  return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<std::shared_ptr<T>> Engine::FindObjectsOfType() {
  return Get().FindAll<T>(false);
}

template <class T>
std::vector<std::shared_ptr<T>> Engine::FindAll(bool first_only) const {
  std::vector<std::shared_ptr<T>> out;
  PendingDestroyMemo pending;
  for (const auto& go : objects_) {
    if (!go->IsAlive() || !go->ActiveInHierarchy() || pending.InHierarchy(*go)) continue;
    for (const auto& c : go->GetAllComponents()) {
      // Its object's hierarchy is known not to be pending: only its own flag is left.
      if (!c->IsAlive() || c->Object::IsPendingDestroy()) continue;
      if (auto t = std::dynamic_pointer_cast<T>(c)) {
        out.push_back(std::move(t));
        if (first_only) return out;
      }
    }
  }
  return out;
}

}  // namespace engine
