// Script binding of JsWorker.SyncProcess.
#include "platform/script/bind.h"
#include "src/script_host/js_worker.h"

namespace {

const script::Registration kJsWorkerSyncProcess([] {
  using js_worker_nested::Package;
  using js_worker_nested::SyncProcess;
  using PackageRef = std::shared_ptr<Package>;
  using Name = std::optional<std::string>;
  script::Class<SyncProcess>("JsWorker.SyncProcess")
      .Constructor(script::New<SyncProcess, const std::shared_ptr<JsWorker>&>())
      .Method(
          "CallMain", [](SyncProcess& s, const Name& name, PackageRef data) { return s.CallMain(name, std::move(data)); },
          [](SyncProcess& s, const Name& name, PackageRef data, bool throwOnError) {
            return s.CallMain(name, std::move(data), throwOnError);
          })
      .Method(
          "CallChild",
          [](SyncProcess& s, const Name& name, PackageRef data) { return s.CallChild(name, std::move(data)); },
          [](SyncProcess& s, const Name& name, PackageRef data, bool throwOnError) {
            return s.CallChild(name, std::move(data), throwOnError);
          })
      .Method("ProcessMain", &SyncProcess::ProcessMain)
      .Method("ProcessChild", &SyncProcess::ProcessChild);
});

}  // namespace
