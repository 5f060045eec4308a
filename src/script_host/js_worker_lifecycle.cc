// JsWorker's making, engine hooks and life cycle: the worker thread's body,
// its ending steps and Dispose.
#include "src/script_host/js_worker.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/script/js_env.h"
// The typed evaluation of the globalWorker and entry chunks.
#include "platform/script/js_env_eval.h"
#include "platform/script/script_error.h"
#include "src/script_host/js_manager.h"

namespace {

std::once_flag gMainThreadOnce;
std::thread::id gMainThread;

void CaptureMainThread() {
  std::call_once(gMainThreadOnce, [] { gMainThread = std::this_thread::get_id(); });
}

std::string KindOf(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? readable.get() : mangled;
}

// A failure that ends the worker or one of its ending steps: kind, message and stack.
void LogFailure(const std::exception& error) {
  engine::Debug::Write(engine::LogType::Error, KindOf(error) + ": " + error.what(), script::StackOf(error));
}

script::LogSink EngineLogSink() {
  return [](script::LogLevel level, std::string_view view) {
    const std::string message(view);
    if (level == script::LogLevel::Warning) engine::Debug::LogWarning(message);
    else if (level == script::LogLevel::Error) engine::Debug::LogError(message);
    else engine::Debug::Log(message);
  };
}

}  // namespace

// ------------------------------------------------------------------ making

std::thread::id JsWorker::MAIN_THREAD_ID() { return gMainThread; }

std::shared_ptr<JsWorker> JsWorker::New(std::shared_ptr<script::ILoader> loader,
                                        const std::optional<std::string>& filepath) {
  CaptureMainThread();
  engine::Engine& engine = engine::Engine::Get();
  auto host = engine.CreateGameObject("JsWorker");
  engine::Engine::DontDestroyOnLoad(host);
  auto worker = host->AddComponent<JsWorker>();
  if (!worker) throw std::runtime_error("the engine did not add a JsWorker component");
  worker->loader_ = std::make_shared<SyncLoader>(worker, std::move(loader));
  if (filepath && !filepath->empty()) worker->Working(filepath);
  return worker;
}

void JsWorker::OnAttached() { sync_ = std::make_shared<SyncProcess>(SharedAs<JsWorker>()); }

void JsWorker::Awake() { CaptureMainThread(); }

void JsWorker::Start() {
  if (!loader_) {
    SetEnabled(false);
    throw std::runtime_error("instance cannot working, loader is null");
  }
}

void JsWorker::Update() {
  ProcessMain();
  sync_->ProcessMain();
  if (loader_) loader_->ProcessMain();
}

void JsWorker::OnDestroy() { Dispose(); }

// ---------------------------------------------------------------- life cycle

void JsWorker::Startup(const std::optional<std::string>& filepath) { Working(filepath); }

void JsWorker::Working(const std::optional<std::string>& filepath) {
  if (JsEnv() || thread() || running_.load()) throw std::runtime_error("Thread is running, cannot start repeatedly!");
  if (!loader_) throw std::runtime_error("Thread cannot start working, loader is null!");
  if (!IsEnabled()) throw std::runtime_error("Thread cannot start working, main thread is disable");
  syncing_.store(false);
  running_.store(true);
  auto thread = std::make_shared<WorkerThread>();
  {
    std::lock_guard lock(refs_);
    thread_ = thread;
  }
  auto self = SharedAs<JsWorker>();
  std::weak_ptr<WorkerThread> weak = thread;
  thread->Start([self, weak, path = filepath.value_or("")] {
    if (auto t = weak.lock()) self->ThreadBody(t, path);
  });
}

void JsWorker::ThreadBody(const std::shared_ptr<WorkerThread>& thread, const std::string& filepath) {
  std::shared_ptr<script::JsEnv> env;
  try {
    script::EnvOptions options;
    options.log = EngineLogSink();
    options.name = "JsWorker";
    options.heapLimit = script::kWorkerHeapLimit;
    env = std::make_shared<script::JsEnv>(loader_, -1, std::move(options));
    thread->AttachScript(env);
    {
      std::lock_guard lock(refs_);
      env_ = env;
    }
    env->UsingCallback<void(std::string, std::string)>();
    env->UsingCallback<void(std::string, std::shared_ptr<Package>)>();
    env->UsingCallback<script::Any(std::string, std::shared_ptr<Package>)>();
    env->UsingCallback<std::shared_ptr<Package>(std::string, std::shared_ptr<Package>)>();
    JsManager::AutoUsing(*env);
    env->UsingCallback<void(std::shared_ptr<JsWorker>)>();  // the globalWorker chunk's shape
    env->UsingCallback<void(std::string)>();                 // the entry chunk's shape
    env->Eval(JS_WORKER, "chunk");
    env->Eval<std::function<void(std::shared_ptr<JsWorker>)>>(kGlobalWorkerChunk, "chunk")(SharedAs<JsWorker>());
    // The path is an argument, never part of the chunk's text.
    env->Eval<std::function<void(std::string)>>(kRequireChunk, "chunk")(filepath);
    while (running_.load() && JsEnv() == env && IsAlive()) {
      env->Tick();
      ProcessChild();
      sync_->ProcessChild();
      ProcessChildEval(*env);
      WorkerThread::Sleep(kPoll);
    }
  } catch (const std::exception& error) {
    if (!thread->Interrupted()) LogFailure(error);
  }
  EndingSteps(*thread, env);
}

void JsWorker::EndingSteps(WorkerThread& thread, const std::shared_ptr<script::JsEnv>& env) {
  {
    std::shared_ptr<script::JsEnv> gone;
    std::lock_guard lock(refs_);
    if (env_ == env) std::swap(gone, env_);
  }
  if (!env) return;
  // What fails once the ending steps were stopped is that stop, said once below.
  const auto failed = [&thread](const std::exception& error) {
    if (!thread.EndingStopped()) LogFailure(error);
  };
  try {
    thread.BeginEnding();
    try {
      JsEnvExtends::GlobalListenerQuit(*env);
    } catch (const std::exception& error) {
      failed(error);  // the tick and the disposal still follow
    }
    if (!thread.EndingStopped()) env->Tick();
  } catch (const std::exception& error) {
    failed(error);
  }
  if (thread.EndingStopped()) {
    engine::Debug::LogError("JsWorker: the quit hook and the last tick ran past " +
                            std::to_string(kEndingGrace.count()) + " ms of Dispose and were stopped");
  }
  try {
    env->Dispose();
  } catch (const std::exception& error) {
    LogFailure(error);
  }
}

void JsWorker::Dispose() {
  running_.store(false);
  MessageHandler main;
  MessageHandler child;
  std::shared_ptr<script::JsEnv> env;
  std::shared_ptr<WorkerThread> thread;
  {
    std::lock_guard lock(refs_);
    std::swap(main, mainOnMessage_);
    std::swap(child, childOnMessage_);
    std::swap(env, env_);
    thread = thread_;
  }
  if (!thread) return;
  if (thread->IsCurrent()) {
    // A worker script stopping its own worker: the thread ends after this pass.
    thread->Interrupt(false);
    return;
  }
  thread->Interrupt(true);
  // The ending steps run scripts again (the quit hook, one tick); one that
  // never returns is stopped after the grace time, so Dispose always returns.
  if (!thread->JoinFor(kEndingGrace)) {
    thread->StopEnding();
    thread->Join();
  }
  std::lock_guard lock(refs_);
  if (thread_ == thread) thread_.reset();
}
