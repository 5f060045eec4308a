#pragma once
// JsWorker.SyncProcess: a worker's blocking-call channel. CallMain (worker
// thread) waits for the main thread's mainOnMessage to answer, CallChild
// (main thread) for the worker's childOnMessage; the serving side finds the
// request in its regular pass (ProcessMain in the frame pump, ProcessChild
// in the worker loop) and writes the handler's reply into the slot, which
// the caller polls every 20 ms. Every call holds the worker's token, so one
// request per worker is under way at a time; channels scripts make over the
// same worker share it, but nothing pumps them except their own
// ProcessMain and ProcessChild.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "src/script_host/js_worker_package.h"
#include "src/script_host/worker_lock.h"

class JsWorker;

namespace js_worker_nested {

class SyncProcess {
 public:
  explicit SyncProcess(const std::shared_ptr<JsWorker>& worker);

  // The reply (absent when there was none). Absent name: absent at once. Token
  // not taken: "Other thread is syncing!" with throwOnError, else absent.
  // Wrong thread: "Incorrect in thread".
  std::shared_ptr<Package> CallMain(const std::optional<std::string>& name, std::shared_ptr<Package> data,
                                    bool throwOnError = true);
  std::shared_ptr<Package> CallChild(const std::optional<std::string>& name, std::shared_ptr<Package> data,
                                     bool throwOnError = true);
  // Serve a pending request with the handler; a failing handler leaves the
  // reply absent and its failure goes on to the caller of these.
  void ProcessMain();
  void ProcessChild();

 private:
  struct Slot {
    std::atomic<bool> posted{false};  // read without the lock by the serving side's first test
    std::optional<std::string> name;
    std::shared_ptr<Package> data;
  };

  std::shared_ptr<Package> Call(Slot& slot, const std::optional<std::string>& name, std::shared_ptr<Package> data,
                                bool throwOnError, bool toMain);
  void Serve(Slot& slot, bool main);
  // Takes an unanswered request back, unless the serving side holds it now
  // (it clears the slot itself when its handler returns).
  void Withdraw(Slot& slot);

  std::weak_ptr<JsWorker> worker_;
  WorkerLock locker_;
  Slot main_;
  Slot child_;
};

}  // namespace js_worker_nested
