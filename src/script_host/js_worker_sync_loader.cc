#include "src/script_host/js_worker_sync_loader.h"

#include <stdexcept>

#include "src/script_host/js_worker.h"

namespace js_worker_nested {

SyncLoader::SyncLoader(const std::shared_ptr<JsWorker>& worker, std::shared_ptr<script::ILoader> loader)
    : worker_(worker), loader_(std::move(loader)) {}

template <class Read>
void SyncLoader::Await(std::atomic<bool>& posted, const std::string& filepath, Read read) {
  const std::shared_ptr<JsWorker> worker = worker_.lock();
  if (!worker || !worker->AcquireSyncing()) throw std::runtime_error("Other thread is syncing!");
  struct Token {
    JsWorker& worker;
    ~Token() { worker.ReleaseSyncing(); }
  } token{*worker};
  {
    auto lock = locker_.LockExclusive(JsWorker::kLockTimeout);
    read(true);
    posted.store(true, std::memory_order_release);
  }
  try {
    while (worker->IsWorkerAlive()) {
      {
        auto lock = locker_.LockShared(JsWorker::kLockTimeout);
        if (!posted.load(std::memory_order_acquire)) {
          read(false);
          return;
        }
      }
      WorkerThread::Sleep(JsWorker::kPoll);
    }
  } catch (const ThreadInterrupted&) {
    Withdraw();
    throw;
  }
  Withdraw();
  throw std::runtime_error("the worker stopped before the main thread answered for " + filepath);
}

void SyncLoader::Withdraw() {
  auto lock = locker_.TryLockExclusive();
  if (!lock) return;  // being served: the main thread clears the request
  filePath_.reset();
  readPath_.reset();
  filePosted_.store(false, std::memory_order_release);
  readPosted_.store(false, std::memory_order_release);
}

bool SyncLoader::FileExists(const std::string& filepath) {
  if (const auto it = files_.find(filepath); it != files_.end()) return it->second;
  bool exists = false;
  Await(filePosted_, filepath, [&](bool post) {
    if (post) {
      filePath_ = filepath;
      fileExists_ = false;
    } else {
      exists = fileExists_;
    }
  });
  files_.emplace(filepath, exists);
  return exists;
}

std::optional<std::string> SyncLoader::ReadFile(const std::string& filepath, std::string& debugpath) {
  if (const auto it = contents_.find(filepath); it != contents_.end()) {
    debugpath = fullpaths_[filepath].value_or("");
    return it->second;
  }
  std::optional<std::string> text;
  std::optional<std::string> fullpath;
  Await(readPosted_, filepath, [&](bool post) {
    if (post) {
      readResult_.reset();
      readPath_ = filepath;
      readFullpath_.reset();
    } else {
      text = std::move(readResult_);
      fullpath = readFullpath_;
      readResult_.reset();
    }
  });
  contents_.emplace(filepath, text);
  fullpaths_.emplace(filepath, fullpath);
  debugpath = fullpath.value_or("");
  return text;
}

void SyncLoader::ProcessMain() {
  if (!filePosted_.load(std::memory_order_acquire) && !readPosted_.load(std::memory_order_acquire)) return;
  auto lock = locker_.LockExclusive(JsWorker::kLockTimeout);
  try {
    if (filePosted_.load(std::memory_order_acquire)) {
      if (!loader_) throw std::runtime_error("the worker's module loader wraps no loader");
      fileExists_ = loader_->FileExists(filePath_.value_or(""));
      filePath_.reset();
      filePosted_.store(false, std::memory_order_release);
    }
    if (readPosted_.load(std::memory_order_acquire)) {
      if (!loader_) throw std::runtime_error("the worker's module loader wraps no loader");
      std::string debugpath;
      readResult_ = loader_->ReadFile(readPath_.value_or(""), debugpath);
      readFullpath_ = std::move(debugpath);
      readPath_.reset();
      readPosted_.store(false, std::memory_order_release);
    }
  } catch (...) {
    // Answered as not found; the failure is the main side's to report.
    filePath_.reset();
    fileExists_ = false;
    readPath_.reset();
    readResult_.reset();
    readFullpath_.reset();
    filePosted_.store(false, std::memory_order_release);
    readPosted_.store(false, std::memory_order_release);
    throw;
  }
}

}  // namespace js_worker_nested
