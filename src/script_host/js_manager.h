#pragma once
// JsManager: the host of the main script environment. A singleton component
// on a host object of its own that survives scene loads. Creating it builds
// the loader chain (default module loader last) and the environment over it;
// each frame it ticks the environment; destroying it runs the scripts' quit
// hook and disposes the environment and then the chain.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/script/js_env.h"
#include "platform/script/loader.h"
#include "src/script_host/buffer_loader.h"
#include "src/script_host/file_loader.h"
#include "src/script_host/package_loader.h"
#include "src/script_host/singleton_mono.h"

#ifndef HOST_DEBUG_PORT
#define HOST_DEBUG_PORT -1
#endif

// The loaders scripts know as JsManager.PackageLoader, .BufferLoader and .FileLoader.
struct JsManagerLoaders {
  using PackageLoader = js_manager_nested::PackageLoader;
  using BufferLoader = js_manager_nested::BufferLoader;
  using FileLoader = js_manager_nested::FileLoader;
};

// The debugger of the main environment, as the client's options set it
// before any host is created (port -1: none).
struct JsManagerDebugOptions {
  std::int32_t port = HOST_DEBUG_PORT;
  bool wait = false;  // creation waits for a debugger to attach
  // When that wait gives up (the run's limit), and what it tells then.
  std::optional<std::chrono::steady_clock::time_point> waitUntil{};
  std::function<void()> onWaitExpired{};
};

class JsManager : public SingletonMono<JsManager>, public JsManagerLoaders {
 public:
  // Index of the default module loader: every loader added later with a
  // smaller index is asked before it.
  static constexpr std::int32_t kDefaultLoaderIndex = 2147483647;

  // Absent until creation has succeeded and again after disposal.
  [[nodiscard]] const std::shared_ptr<script::JsEnv>& JsEnv() const { return env_; }
  // Set first during creation; absent after disposal.
  [[nodiscard]] const std::shared_ptr<PackageLoader>& Loader() const { return loader_; }

  using DebugOptions = JsManagerDebugOptions;
  static void SetDebugOptions(DebugOptions options) { debugOptions_ = options; }

  // A slot scripts may keep a loader in; the host never reads it.
  static inline std::shared_ptr<script::ILoader> DefaultLoader;

  // Creation hook: builds the chain and the environment. An error leaves the
  // hook with Loader set and JsEnv absent.
  void Awake() override;
  // Frame hook.
  void Update() override;
  // Destruction hook.
  void OnDestroy() override;

 private:
  // Workers register the same callback shapes with their environments.
  friend class JsWorker;

  // Quit hook, reclamation, disposal of the environment, then of the chain.
  // A failing quit hook still lets everything be disposed; its error is
  // rethrown afterwards. From inside one of the environment's own calls all
  // but the quit hook waits until that call has returned.
  void Dispose();
  static void DisposeNow(const std::shared_ptr<script::JsEnv>& env, const std::shared_ptr<PackageLoader>& loader);
  static void DisposeLater(std::shared_ptr<script::JsEnv> env, std::shared_ptr<PackageLoader> loader);
  // Registers the bindings' callback shapes, found by type name among the
  // loaded code modules; nothing when no module has them.
  static void AutoUsing(script::JsEnv& env);

  static inline DebugOptions debugOptions_;
  std::int32_t debugPort_ = HOST_DEBUG_PORT;
  std::shared_ptr<script::JsEnv> env_;
  std::shared_ptr<PackageLoader> loader_;
};

// Shared with the script workers: evaluated before an environment is disposed.
struct JsEnvExtends {
  // Calls globalListener.quit.invoke() once when the scripts set it.
  static void GlobalListenerQuit(script::JsEnv& jsEnv);
  static const char* const kQuitChunk;
};
