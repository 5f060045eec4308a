// JsWorker's queries, message queues and blocking-call token; its making and
// life cycle are in js_worker_lifecycle.cc.
#include "src/script_host/js_worker.h"

#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/script/js_env.h"

namespace {

// Whether the calling thread is a worker thread that is being stopped (what
// fails in it now is the stop itself, not worth a report).
bool Stopping() {
  // Without a current worker thread this is false, so errors there are still logged.
  const WorkerThread* current = WorkerThread::Current();
  return current && current->Interrupted();
}

}  // namespace

// ------------------------------------------------------------------ queries

std::shared_ptr<script::JsEnv> JsWorker::JsEnv() const {
  // The returned copy shares ownership, so the environment object outlives a later change of env_
  // for as long as the caller holds it.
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
  // Swapping leaves the old handler in the parameter, which is destroyed after the lock is
  // released, so destructors of its captures do not run under refs_. The setter for childOnMessage
  // does the same.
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
  // Unlike IsWorkerAlive, this does not look at running_, so the channel can still be had after
  // running_ is cleared while the thread lives.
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

void JsWorker::Deliver(JsWorkerQueue<Event>& queue, bool main) {
  if (queue.Empty()) return;
  // The batch leaves the queue before the handler is looked up, so without a handler these
  // messages are discarded, not kept for later. With 12 queued, three calls take 5, 5 and 2.
  const std::vector<Event> events = queue.Take(PROCESS_COUNT);
  // A copy serves the whole batch: a handler that replaces itself takes effect from the next call,
  // and refs_ is not held while it runs.
  const MessageHandler handler = main ? mainOnMessage() : childOnMessage();
  if (!handler) return;
  for (const Event& event : events) {
    // Caught per event, because the rest of the batch is already out of the queue and would be
    // lost if one failure ended the loop.
    try {
      handler(event.name, event.data);
    } catch (const std::exception& error) {
      if (!Stopping()) engine::Debug::LogError(error.what());
    }
  }
}

void JsWorker::ProcessChildEval(script::JsEnv& env) {
  if (evalMessages_.Empty()) return;
  // A chunk queued by one of these chunks waits for a later call, as the batch is already taken.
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
  // With a 20 ms sleep per pass, 1000 ms allows about 50 attempts, fewer when serving the other
  // side takes time.
  const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
  while (std::chrono::steady_clock::now() <= deadline) {
    // Reset on each pass, because a failed exchange writes the value it saw into expected. Left at
    // true, the next attempt would match a token still held by the other side and appear to win
    // it.
    bool expected = false;
    if (syncing_.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) return true;
    // Serve the side that holds the token, so neither waits for the other.
    ProcessAsyncing();
    // Serving and waiting take time in which the worker may have stopped, so this ends the wait
    // early instead of running to the deadline.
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
  // The side is chosen by the calling thread alone: every thread but the main one is treated as
  // the worker side.
  if (std::this_thread::get_id() == MAIN_THREAD_ID()) {
    sync_->ProcessMain();
    if (loader_) loader_->ProcessMain();
  } else {
    sync_->ProcessChild();
  }
}
