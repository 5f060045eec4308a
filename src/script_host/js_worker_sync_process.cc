#include "src/script_host/js_worker_sync_process.h"

#include <stdexcept>
#include <thread>

#include "src/script_host/js_worker.h"

namespace js_worker_nested {

SyncProcess::SyncProcess(const std::shared_ptr<JsWorker>& worker) : worker_(worker) {
  if (!worker) throw std::invalid_argument("Value cannot be null. (Parameter 'worker')");
}

std::shared_ptr<Package> SyncProcess::CallMain(const std::optional<std::string>& name, std::shared_ptr<Package> data,
                                               bool throwOnError) {
  return Call(main_, name, std::move(data), throwOnError, true);
}

std::shared_ptr<Package> SyncProcess::CallChild(const std::optional<std::string>& name, std::shared_ptr<Package> data,
                                                bool throwOnError) {
  return Call(child_, name, std::move(data), throwOnError, false);
}

std::shared_ptr<Package> SyncProcess::Call(Slot& slot, const std::optional<std::string>& name,
                                           std::shared_ptr<Package> data, bool throwOnError, bool toMain) {
  const bool onMain = std::this_thread::get_id() == JsWorker::MAIN_THREAD_ID();
  // CallMain comes from a worker thread, CallChild from the main thread.
  if (onMain == toMain) throw std::runtime_error("Incorrect in thread");
  if (!name) return nullptr;
  const std::shared_ptr<JsWorker> worker = worker_.lock();
  if (!worker || !worker->AcquireSyncing()) {
    if (throwOnError) throw std::runtime_error("Other thread is syncing!");
    return nullptr;
  }
  struct Token {
    JsWorker& worker;
    ~Token() { worker.ReleaseSyncing(); }
  } token{*worker};
  {
    auto lock = locker_.LockExclusive(JsWorker::kLockTimeout);
    slot.name = name;
    slot.data = std::move(data);
    slot.posted.store(true, std::memory_order_release);
  }
  try {
    while (worker->IsWorkerAlive()) {
      {
        auto lock = locker_.LockShared(JsWorker::kLockTimeout);
        if (!slot.posted.load(std::memory_order_acquire)) return slot.data;
      }
      WorkerThread::Sleep(JsWorker::kPoll);
    }
  } catch (const ThreadInterrupted&) {
    Withdraw(slot);
    throw;
  }
  // The other side stopped before it answered: no reply, and nothing left
  // behind for a later start to serve.
  Withdraw(slot);
  return nullptr;
}

void SyncProcess::Withdraw(Slot& slot) {
  auto lock = locker_.TryLockExclusive();
  if (!lock) return;  // being served: the server clears the slot
  if (!slot.posted.load(std::memory_order_acquire)) return;
  slot.name.reset();
  slot.data.reset();
  slot.posted.store(false, std::memory_order_release);
}

void SyncProcess::ProcessMain() { Serve(main_, true); }

void SyncProcess::ProcessChild() { Serve(child_, false); }

void SyncProcess::Serve(Slot& slot, bool main) {
  if (!slot.posted.load(std::memory_order_acquire)) return;
  // This thread is serving that very request already (its handler asked
  // for the channel again): nothing more to serve here.
  if (locker_.HeldHere()) return;
  const std::shared_ptr<JsWorker> worker = worker_.lock();
  const JsWorker::MessageHandler handler =
      worker ? (main ? worker->mainOnMessage() : worker->childOnMessage()) : JsWorker::MessageHandler();
  auto lock = locker_.LockExclusive(JsWorker::kLockTimeout);
  std::shared_ptr<Package> reply;
  try {
    if (handler && slot.posted.load(std::memory_order_acquire)) reply = handler(slot.name.value_or(""), slot.data);
  } catch (...) {
    slot.data.reset();
    slot.name.reset();
    slot.posted.store(false, std::memory_order_release);
    throw;
  }
  slot.data = std::move(reply);
  slot.name.reset();
  slot.posted.store(false, std::memory_order_release);
}

}  // namespace js_worker_nested
