// Script bindings of JsManager, its loaders and JsEnvExtends.
#include <stdexcept>

#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "platform/script/env_state.h"
#include "src/script_host/js_manager.h"

namespace {

// The chain's loaders whose run-time type is the bound class `type` or
// derives from it; `type` is a class as scripts see it (JsManager.BufferLoader).
std::vector<std::shared_ptr<script::ILoader>> LoadersOfType(const JsManager::PackageLoader& chain, script::EnvState& st,
                                                            v8::Local<v8::Value> type) {
  if (type->IsNullOrUndefined()) {
    if (!chain.packages().empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'type')");
    return {};
  }
  const auto* cls = st.ClassOfConstructor(type);
  if (!cls) throw script::BindingError("invalid arguments to GetLoaders");
  return chain.GetLoadersIf(
      [&](const std::shared_ptr<script::ILoader>& l) { return st.IsInstance(l, *cls); });
}

const script::Registration kJsManager([] {
  using script::Class;
  using PackageLoader = JsManager::PackageLoader;
  using BufferLoader = JsManager::BufferLoader;
  using FileLoader = JsManager::FileLoader;

  // The module loader interface: the type every loader passes as.
  Class<script::ILoader>("ILoader")
      .Method("FileExists", &script::ILoader::FileExists)
      .Method("ReadFile", &script::ILoader::ReadFile);

  // The host is a scene component: the main thread's alone.
  engine_bindings::MainThreadClass<JsManager>("JsManager")
      .Base<engine::Component>()
      // Inherited from the singleton base: the current host, unchecked.
      .StaticProperty("Instance", [] { return SingletonMono<JsManager>::Instance(); })
      .Property("JsEnv", [](const JsManager& m) { return m.JsEnv(); })
      .Property("Loader", [](const JsManager& m) { return m.Loader(); })
      .StaticField("DefaultLoader", &JsManager::DefaultLoader);

  Class<PackageLoader>("JsManager.PackageLoader")
      .Constructor(script::New<PackageLoader>())
      .Base<script::ILoader>()
      .Method("AddLoader", script::WithDefaults(&PackageLoader::AddLoader, 0))
      .Method("RemoveLoader", &PackageLoader::RemoveLoader)
      .Method("GetLoaders", &LoadersOfType)
      .Method("FileExists", &PackageLoader::FileExists)
      .Method("ReadFile", &PackageLoader::ReadFile)
      .Method("Dispose", &PackageLoader::Dispose);

  Class<BufferLoader>("JsManager.BufferLoader")
      .Constructor(script::New<BufferLoader>())
      .Base<script::ILoader>()
      .Field("rootPath", &BufferLoader::rootPath)
      .Method("AddScript", &BufferLoader::AddScript)
      .Method("RemoveScript", &BufferLoader::RemoveScript)
      .Method("FileExists", &BufferLoader::FileExists)
      .Method("ReadFile", &BufferLoader::ReadFile)
      .Method("Dispose", &BufferLoader::Dispose);

  Class<FileLoader>("JsManager.FileLoader")
      .Constructor(script::New<FileLoader>())
      .Base<script::ILoader>()
      .Method("FileExists", &FileLoader::FileExists)
      .Method("ReadFile", &FileLoader::ReadFile);

  Class<JsEnvExtends>("JsEnvExtends").StaticMethod("GlobalListenerQuit", &JsEnvExtends::GlobalListenerQuit);
});

}  // namespace
