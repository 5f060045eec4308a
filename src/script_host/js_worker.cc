#include "src/script_host/js_worker.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/script/js_env.h"
// The typed evaluation of the globalWorker chunk.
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

// Whether the calling thread is a worker thread that is being stopped (what
// fails in it now is the stop itself, not worth a report).
bool Stopping() {
  const WorkerThread* current = WorkerThread::Current();
  return current && current->Interrupted();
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

// ------------------------------------------------------------------- queues

template <class T>
void JsWorker::Queue<T>::Push(T item) {
  bool warn = false;
  {
    std::lock_guard lock(mu);
    items.push_back(std::move(item));
    count.store(items.size(), std::memory_order_release);
    warn = items.size() > kQueueWarning && !std::exchange(warned, true);
  }
  // Logged after the queue lock is let go: it is innermost.
  if (warn) {
    engine::Debug::LogWarning("JsWorker: more than " + std::to_string(kQueueWarning) + " items wait in " + name +
                              "; they are delivered " + std::to_string(PROCESS_COUNT) +
                              " per pass and held in memory until then");
  }
}

template <class T>
std::vector<T> JsWorker::Queue<T>::Take(std::size_t most) {
  std::vector<T> out;
  std::lock_guard lock(mu);
  while (out.size() < most && !items.empty()) {
    out.push_back(std::move(items.front()));
    items.pop_front();
  }
  count.store(items.size(), std::memory_order_release);
  if (items.empty()) warned = false;
  return out;
}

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

// ------------------------------------------------------------------ queries

std::shared_ptr<script::JsEnv> JsWorker::JsEnv() const {
  std::lock_guard lock(refs_);
  return env_;
}

std::shared_ptr<WorkerThread> JsWorker::thread() const {
  std::lock_guard lock(refs_);
  return thread_;
}

JsWorker::MessageHandler JsWorker::mainOnMessage() const {
  std::lock_guard lock(refs_);
  return mainOnMessage_;
}

void JsWorker::set_mainOnMessage(MessageHandler handler) {
  std::lock_guard lock(refs_);
  std::swap(mainOnMessage_, handler);
}

JsWorker::MessageHandler JsWorker::childOnMessage() const {
  std::lock_guard lock(refs_);
  return childOnMessage_;
}

void JsWorker::set_childOnMessage(MessageHandler handler) {
  std::lock_guard lock(refs_);
  std::swap(childOnMessage_, handler);
}

bool JsWorker::IsWorkerAlive() const {
  if (!IsAlive() || !running_.load()) return false;
  const auto t = thread();
  return t && t->IsAlive();
}

std::shared_ptr<JsWorker::SyncProcess> JsWorker::Sync() const {
  const auto t = thread();
  if (!t || !t->IsAlive()) throw std::runtime_error("Thread is not woring!");
  return sync_;
}

void JsWorker::VerifySafety(bool isMainThread) const {
  const bool onMain = std::this_thread::get_id() == MAIN_THREAD_ID();
  if (isMainThread != onMain) throw std::runtime_error("Incorrect in thread");
}

// ------------------------------------------------------------------ messages

void JsWorker::CallMain(const std::optional<std::string>& name, std::shared_ptr<Package> data) {
  mainMessages_.Push(Event{name.value_or(""), std::move(data)});
}

void JsWorker::CallChild(const std::optional<std::string>& name, std::shared_ptr<Package> data) {
  childMessages_.Push(Event{name.value_or(""), std::move(data)});
}

void JsWorker::Eval(const std::optional<std::string>& chunk, const std::string& chunkName) {
  if (!chunk) return;
  evalMessages_.Push(Chunk{*chunk, chunkName});
}

void JsWorker::ProcessMain() { Deliver(mainMessages_, true); }

void JsWorker::ProcessChild() { Deliver(childMessages_, false); }

void JsWorker::Deliver(Queue<Event>& queue, bool main) {
  if (queue.count.load(std::memory_order_acquire) == 0) return;
  const std::vector<Event> events = queue.Take(PROCESS_COUNT);
  const MessageHandler handler = main ? mainOnMessage() : childOnMessage();
  if (!handler) return;
  for (const Event& event : events) {
    try {
      handler(event.name, event.data);
    } catch (const std::exception& error) {
      if (!Stopping()) engine::Debug::LogError(error.what());
    }
  }
}

void JsWorker::ProcessChildEval(script::JsEnv& env) {
  if (evalMessages_.count.load(std::memory_order_acquire) == 0) return;
  for (const Chunk& chunk : evalMessages_.Take(PROCESS_COUNT)) {
    try {
      env.Eval(chunk.text, chunk.name);
    } catch (const std::exception& error) {
      if (!Stopping()) engine::Debug::LogError(error.what());
    }
  }
}

// -------------------------------------------------------------------- token

bool JsWorker::AcquireSyncing() {
  if (!IsWorkerAlive()) return false;
  const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
  while (std::chrono::steady_clock::now() <= deadline) {
    bool expected = false;
    if (syncing_.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) return true;
    // Serve the side that holds the token, so neither waits for the other.
    ProcessAsyncing();
    if (!IsWorkerAlive()) return false;
    WorkerThread::Sleep(kPoll);
  }
  return false;
}

void JsWorker::ReleaseSyncing() noexcept {
  // A worker that stopped keeps the token until its next start clears it.
  if (IsWorkerAlive()) syncing_.store(false, std::memory_order_release);
}

void JsWorker::ProcessAsyncing() {
  if (std::this_thread::get_id() == MAIN_THREAD_ID()) {
    sync_->ProcessMain();
    if (loader_) loader_->ProcessMain();
  } else {
    sync_->ProcessChild();
  }
}
