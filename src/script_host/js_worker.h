#pragma once
// JsWorker: a second script environment on a background thread of its own.
// Scripts of the main environment make one with New over a module loader
// and an entry module; the worker thread builds its environment, evaluates
// the scripts' worker module and the entry module, then loops: tick, deliver
// up to 5 queued messages, serve a blocking call, evaluate up to 5 queued
// chunks, sleep 20 ms. The main side is pumped each frame by the component.
//
// The component lives on its own host object ("JsWorker") that survives
// scene loads; releasing or restarting the main host leaves it running. It
// stops only through Dispose or the destruction of its host object.
//
// Threads: the main thread runs New, the engine hooks, the main pump (and so
// mainOnMessage), Startup and Dispose; the worker thread runs its
// environment, childOnMessage and the queued chunks. CallMain, CallChild and
// Eval may be called from either. The queue locks are innermost and never
// held while a handler or a chunk runs.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/component.h"
#include "platform/script/loader.h"
#include "src/script_host/js_worker_package.h"
#include "src/script_host/js_worker_queue.h"
#include "src/script_host/js_worker_sync_loader.h"
#include "src/script_host/js_worker_sync_process.h"
#include "src/script_host/js_worker_type.h"
#include "src/script_host/worker_thread.h"

namespace script {
class JsEnv;
}

// The nested classes scripts know as JsWorker.Package, .Type and .SyncProcess.
struct JsWorkerNested {
  using Type = js_worker_nested::Type;
  using Package = js_worker_nested::Package;
  using SyncProcess = js_worker_nested::SyncProcess;
  using SyncLoader = js_worker_nested::SyncLoader;
};

class JsWorker : public engine::Component, public JsWorkerNested {
 public:
  // The first chunk every worker environment evaluates.
  static constexpr const char* JS_WORKER = "require('./common/jsWorker')";
  // Items (messages or chunks) taken per pump call.
  static constexpr std::int32_t PROCESS_COUNT = 5;
  // The timeout of every lock acquisition of the worker, its channels and its loader.
  static constexpr std::int32_t lockTimeout = 1000;
  static constexpr std::chrono::milliseconds kLockTimeout{lockTimeout};
  // The sleep of a loop pass and of every poll.
  static constexpr std::chrono::milliseconds kPoll{20};
  // How long Dispose lets the ending steps (quit hook, last tick) run before
  // it stops their scripts too.
  static constexpr std::chrono::milliseconds kEndingGrace{500};
  // Makes the script global `globalWorker` a script-side JsWorker over this one.
  static constexpr const char* kGlobalWorkerChunk =
      "(function (_w){ (this ?? globalThis)['globalWorker'] = new JsWorker(_w); })";
  // Requires the entry module, whose path it is called with.
  static constexpr const char* kRequireChunk = "(function (path) { require(path); })";

  using MessageHandler = std::function<std::shared_ptr<Package>(std::string, std::shared_ptr<Package>)>;

  // The main thread's identity, captured on it when the first worker is made.
  static std::thread::id MAIN_THREAD_ID();

  // Main thread: a worker on a new host object named "JsWorker", started at
  // once when filepath is neither absent nor empty.
  static std::shared_ptr<JsWorker> New(std::shared_ptr<script::ILoader> loader,
                                       const std::optional<std::string>& filepath = std::nullopt);

  // Starts the worker thread with that entry module; refuses a running or
  // ended worker, one without a loader and a disabled component.
  void Startup(const std::optional<std::string>& filepath);
  // Stops the worker: clears running, drops the handlers, interrupts the
  // thread (and stops its script) and, unless called on that very thread,
  // waits until it has run its ending steps, whose scripts are stopped in
  // turn after kEndingGrace. Harmless when repeated.
  void Dispose();

  // Queue a message for mainOnMessage / childOnMessage (any thread).
  void CallMain(const std::optional<std::string>& name, std::shared_ptr<Package> data);
  void CallChild(const std::optional<std::string>& name, std::shared_ptr<Package> data);
  // Queues a chunk for the worker environment; an absent chunk is ignored.
  void Eval(const std::optional<std::string>& chunk, const std::string& chunkName = "chunk");
  // Fails with "Incorrect in thread" unless the caller is (isMainThread) or is not the main thread.
  void VerifySafety(bool isMainThread) const;

  // The worker environment while the thread has one.
  [[nodiscard]] std::shared_ptr<script::JsEnv> JsEnv() const;
  [[nodiscard]] MessageHandler mainOnMessage() const;
  void set_mainOnMessage(MessageHandler handler);
  [[nodiscard]] MessageHandler childOnMessage() const;
  void set_childOnMessage(MessageHandler handler);
  // The component is alive, running is set, and the thread is set and alive.
  [[nodiscard]] bool IsWorkerAlive() const;
  // The blocking-call channel while the thread is set and alive; else "Thread is not woring!".
  [[nodiscard]] std::shared_ptr<SyncProcess> Sync() const;
  [[nodiscard]] const std::shared_ptr<SyncProcess>& sync() const { return sync_; }
  [[nodiscard]] const std::shared_ptr<SyncLoader>& loader() const { return loader_; }

  // The blocking-call token: taken by compare-and-set within 1000 ms (serving
  // the other side between attempts); false at once when the worker is not
  // alive. Giving it back cannot fail.
  bool AcquireSyncing();
  void ReleaseSyncing() noexcept;
  // Serves what the other side waits for: on the main thread the channel's
  // and the loader's main side, else the channel's worker side.
  void ProcessAsyncing();

  // The pumps: up to 5 queued messages to the handler, a failing one logged.
  void ProcessMain();
  void ProcessChild();
  void ProcessChildEval(script::JsEnv& env);

  // Engine hooks.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  void OnAttached() override;

 private:
  struct Event {
    std::string name;
    std::shared_ptr<Package> data;
  };
  struct Chunk {
    std::string text;
    std::string name;
  };

  void Working(const std::optional<std::string>& filepath);
  void ThreadBody(const std::shared_ptr<WorkerThread>& thread, const std::string& filepath);
  void EndingSteps(WorkerThread& thread, const std::shared_ptr<script::JsEnv>& env);
  void Deliver(JsWorkerQueue<Event>& queue, bool main);
  [[nodiscard]] std::shared_ptr<WorkerThread> thread() const;

  std::shared_ptr<SyncLoader> loader_;
  std::shared_ptr<SyncProcess> sync_;
  std::atomic<bool> syncing_{false};
  std::atomic<bool> running_{false};
  // Leaf lock over the references one thread writes and the other reads.
  mutable std::mutex refs_;
  std::shared_ptr<script::JsEnv> env_;
  MessageHandler mainOnMessage_;
  MessageHandler childOnMessage_;
  std::shared_ptr<WorkerThread> thread_;
  JsWorkerQueue<Event> mainMessages_{"mainMessages (worker to main)"};
  JsWorkerQueue<Event> childMessages_{"childMessages (main to worker)"};
  JsWorkerQueue<Chunk> evalMessages_{"evalMessages (chunks for the worker)"};
};
