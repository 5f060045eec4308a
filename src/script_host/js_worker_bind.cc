// Script binding of JsWorker. Scripts cannot construct one (they call New).
#include "platform/script/bind.h"
#include "src/script_host/js_worker.h"

namespace {

std::optional<std::string> ChunkOf(const script::Any& chunk) {
  if (chunk.IsNullish()) return std::nullopt;
  if (chunk.kind() != script::Any::Kind::String) throw script::BindingError("invalid arguments to Eval");
  return chunk.AsString();
}

const script::Registration kJsWorker([] {
  using Package = JsWorker::Package;
  using PackageRef = std::shared_ptr<Package>;
  using Name = std::optional<std::string>;
  using LoaderRef = std::shared_ptr<script::ILoader>;
  script::Class<JsWorker>("JsWorker")
      .Base<engine::Component>()
      .Constant("JS_WORKER", JsWorker::JS_WORKER)
      .Constant("PROCESS_COUNT", JsWorker::PROCESS_COUNT)
      .StaticMethod(
          "New", [](LoaderRef loader) { return JsWorker::New(std::move(loader)); },
          [](LoaderRef loader, const Name& filepath) { return JsWorker::New(std::move(loader), filepath); })
      .Method("Startup", &JsWorker::Startup)
      .Method("Dispose", &JsWorker::Dispose)
      .Method("CallMain", [](JsWorker& w, const Name& name, PackageRef data) { w.CallMain(name, std::move(data)); })
      .Method("CallChild", [](JsWorker& w, const Name& name, PackageRef data) { w.CallChild(name, std::move(data)); })
      // The chunk must be given (absent is accepted and ignored), so it is
      // taken as any value rather than as an omittable text.
      .Method(
          "Eval", [](JsWorker& w, const script::Any& chunk) { w.Eval(ChunkOf(chunk), "chunk"); },
          [](JsWorker& w, const script::Any& chunk, const std::string& chunkName) { w.Eval(ChunkOf(chunk), chunkName); })
      .Method("VerifySafety", &JsWorker::VerifySafety)
      .Property("JsEnv", [](const JsWorker& w) { return w.JsEnv(); })
      .Property("mainOnMessage", &JsWorker::mainOnMessage, &JsWorker::set_mainOnMessage)
      .Property("childOnMessage", &JsWorker::childOnMessage, &JsWorker::set_childOnMessage)
      .Property("IsAlive", [](const JsWorker& w) { return w.IsWorkerAlive(); })
      .Property("Sync", [](const JsWorker& w) { return w.Sync(); });
  // The shape of the chunk that makes `globalWorker`.
  script::RegisterCallbackShape<void(std::shared_ptr<JsWorker>)>();
});

}  // namespace
