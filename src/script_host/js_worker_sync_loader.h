#pragma once
// JsWorker.SyncLoader: the module loader of a worker environment. It never
// touches the wrapped loader on the worker thread: each check or read is
// handed to the main thread, where the worker's frame pump (ProcessMain)
// asks the wrapped loader, and the worker waits for the answer. Answers are
// cached per path as asked, for the life of the worker component, so each
// path crosses once per kind of question, also across restarts of the worker.
//
// The wrapped loader is shared: it lives as long as a worker uses it, also
// after the host that made it has disposed it.

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/script/loader.h"
#include "src/script_host/worker_lock.h"

class JsWorker;

namespace js_worker_nested {

class SyncLoader : public script::ILoader {
 public:
  SyncLoader(const std::shared_ptr<JsWorker>& worker, std::shared_ptr<script::ILoader> loader);

  // Worker thread. A path not cached takes the worker's token ("Other
  // thread is syncing!" when it cannot) and waits for a frame. A worker that
  // stops while the main thread has not answered fails the request and
  // caches nothing.
  bool FileExists(const std::string& filepath) override;
  std::optional<std::string> ReadFile(const std::string& filepath, std::string& debugpath) override;

  // Main thread: answers a pending check and a pending read with the wrapped
  // loader. A failing (or absent) wrapped loader answers "not found" and its
  // failure goes on to the caller.
  void ProcessMain();

  [[nodiscard]] const std::shared_ptr<script::ILoader>& loader() const { return loader_; }

 private:
  template <class Read>
  void Await(std::atomic<bool>& posted, const std::string& filepath, Read read);
  void Withdraw();

  std::weak_ptr<JsWorker> worker_;
  // Worker thread only (one worker thread at a time).
  std::map<std::string, bool> files_;
  std::map<std::string, std::optional<std::string>> contents_;
  std::map<std::string, std::optional<std::string>> fullpaths_;
  std::shared_ptr<script::ILoader> loader_;
  WorkerLock locker_;
  // The request fields, under locker_; the flags are the serving side's first test.
  std::atomic<bool> filePosted_{false};
  std::optional<std::string> filePath_;
  bool fileExists_ = false;
  std::atomic<bool> readPosted_{false};
  std::optional<std::string> readPath_;
  std::optional<std::string> readResult_;
  std::optional<std::string> readFullpath_;
};

}  // namespace js_worker_nested
