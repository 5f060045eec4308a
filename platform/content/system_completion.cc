/*
 * Ends operations and gives their results up. Succeed and Fail record the outcome on the handle
 * first and then go through Complete, so callbacks see a finished operation. Release counts
 * references down and, with the last one, drops the result and unloads its scenes. If the
 * operation is still running at that point, Complete discards the result when it arrives.
 */
#include "platform/content/system_internal.h"

#include <utility>

#include "platform/content/errors.h"
#include "platform/script/script_error.h"

namespace content {

// --- Completion -------------------------------------------------------------

void System::Succeed(const std::shared_ptr<Operation>& op, std::optional<Item> result, std::vector<Item> results) {
  op->status_ = OperationStatus::Succeeded;
  op->result_ = std::move(result);
  op->results_ = std::move(results);
  Complete(op);
}

void System::Fail(const std::shared_ptr<Operation>& op, std::string message) {
  op->status_ = OperationStatus::Failed;
  op->error_ = std::move(message);
  op->result_.reset();
  op->results_.clear();
  // A failed load is not shared: the next load of the key tries again.
  if (!op->cache_key_.empty()) {
    loads_.erase(op->cache_key_);
    op->cache_key_.clear();
  }
  engine_.Log().Warning("content: " + op->Description() + " failed: " + *op->error_);
  Complete(op);
}

void System::Complete(const std::shared_ptr<Operation>& op) {
  op->progress_ = 1;
  if (!op->IsValid()) {
    // Released before it was done: nobody will see the result.
    DropResult(*op);
    return;
  }
  // A callback may call Release, which clears completed_, so the loop walks a snapshot and not the
  // live list.
  const auto callbacks = op->completed_.Snapshot();
  for (const auto& callback : *callbacks) {
    // A std::exception from one callback is logged, and the callbacks after it still run.
    try {
      callback(op);
    } catch (const std::exception& e) {
      engine_.Log().Exception(script::ErrorReport(e));
    }
  }
}

void System::DropResult(Operation& op) {
  const auto unload = [](const Item& item) {
    if (const auto* scene = std::get_if<std::shared_ptr<SceneInstance>>(&item)) (*scene)->Unload();
  };
  if (op.result_) unload(*op.result_);
  for (const auto& item : op.results_) unload(item);
  op.result_.reset();
  op.results_.clear();
}

void System::Release(const std::shared_ptr<Operation>& handle) {
  if (!handle || !handle->IsValid()) throw ContentError("Attempting to release a handle that is no longer valid");
  if (--handle->references_ > 0) return;
  if (!handle->cache_key_.empty()) loads_.erase(handle->cache_key_);
  handle->completed_.Clear();
  if (handle->IsDone()) DropResult(*handle);
}

}  // namespace content
