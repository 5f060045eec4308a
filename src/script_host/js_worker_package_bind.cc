// Script binding of JsWorker.Package.
#include "platform/script/bind.h"
#include "src/script_host/js_worker_package.h"

namespace {

const script::Registration kJsWorkerPackage([] {
  using js_worker_nested::Package;
  using js_worker_nested::Type;
  script::Class<Package>("JsWorker.Package")
      .Constructor(script::New<Package>())
      .Property("type", &Package::type, &Package::set_type)
      .Property("value", &Package::value, &Package::set_value)
      .Property("info", &Package::info, &Package::set_info)
      .Property("id", &Package::id, &Package::set_id)
      .StaticMethod("ToBytes", &Package::ToBytes)
      .StaticMethod("ToArrayBuffer", &Package::ToArrayBuffer);
});

}  // namespace
