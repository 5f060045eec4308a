#pragma once
// Operation handles: the record of one asynchronous operation of the layer,
// untyped or typed by its result (an asset, a list of assets, a byte count).
// A handle completes on the main thread: its status, result or failure
// message are set, then its Completed callbacks run. Handles are reference
// counted: a load of content that is already loaded hands out the same
// handle again, and each Release takes one reference back; at none the
// handle is no longer valid and its result is let go (a scene instance is
// unloaded). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/catalog.h"
#include "platform/script/event_list.h"

namespace content {

enum class OperationStatus { None = 0, Succeeded = 1, Failed = 2 };

// How the results of several keys combine.
enum class MergeMode { UseFirst = 0, Union = 1, Intersection = 2 };

// One result: an engine asset, a catalog, a scene instance, a list of texts
// or of catalogs, a 64-bit integer or a truth value.
using Item = std::variant<std::shared_ptr<engine::Object>, std::shared_ptr<ResourceLocator>,
                          std::shared_ptr<SceneInstance>, std::vector<std::string>,
                          std::vector<std::shared_ptr<ResourceLocator>>, std::int64_t, bool>;

class System;

class Operation : public std::enable_shared_from_this<Operation> {
 public:
  enum class Shape { Untyped, Asset, AssetList, ByteCount };
  using Callback = std::function<void(std::shared_ptr<Operation>)>;

  Operation(Shape shape, AssetKind kind, std::string description)
      : shape_(shape), kind_(kind), description_(std::move(description)) {}

  [[nodiscard]] Shape shape() const { return shape_; }
  // The asset kind of an Asset or AssetList handle.
  [[nodiscard]] AssetKind kind() const { return kind_; }
  [[nodiscard]] const std::string& Description() const { return description_; }

  [[nodiscard]] OperationStatus Status() const { return status_; }
  [[nodiscard]] bool IsDone() const { return status_ != OperationStatus::None; }
  // 0 to 1; 1 once done.
  [[nodiscard]] float PercentComplete() const { return IsDone() ? 1.0f : progress_; }
  // The failure's message, once failed.
  [[nodiscard]] const std::optional<std::string>& Error() const { return error_; }
  // The result of an Asset or ByteCount handle that succeeded.
  [[nodiscard]] const std::optional<Item>& Result() const { return result_; }
  // The results of an AssetList handle that succeeded, in load order.
  [[nodiscard]] const std::vector<Item>& Results() const { return results_; }

  [[nodiscard]] int ReferenceCount() const { return references_; }
  [[nodiscard]] bool IsValid() const { return references_ > 0; }

  // Runs at completion, on the main thread; added after completion it runs
  // at the layer's next pump.
  void AddCompleted(Callback callback);
  bool RemoveCompleted(const Callback& callback) { return completed_.Remove(callback); }

 private:
  friend class System;

  const Shape shape_;
  const AssetKind kind_;
  const std::string description_;
  OperationStatus status_ = OperationStatus::None;
  float progress_ = 0;
  std::optional<std::string> error_;
  std::optional<Item> result_;
  std::vector<Item> results_;
  int references_ = 1;
  std::string cache_key_;  // set for shared loads
  script::EventList<void(std::shared_ptr<Operation>)> completed_;
  std::function<void(std::function<void()>)> post_;  // the layer's main-thread queue
};

}  // namespace content
