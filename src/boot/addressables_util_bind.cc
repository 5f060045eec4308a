// AddressablesUtil, its closed loader types, and nothing of Loader<T> itself.
#include "platform/script/bind.h"
#include "platform/script/engine_bindings/main_thread.h"
#include "src/boot/addressables_util.h"

namespace {

// Closed inherits its static methods from its Loader base, so &Closed::Load is a plain function
// pointer with the asset kind already fixed, and one template serves all the loader types.
template <class Closed>
void BindLoader(const std::string& name) {
  engine_bindings::MainThreadClass<Closed>("AddressablesUtil." + name)
      .Constructor(script::New<Closed>())
      .StaticMethod("Load", &Closed::Load)
      .StaticMethod("LoadAssets", &Closed::LoadAssets)
      .StaticMethod("Release", &Closed::Release);
}

// Built during static initialization, as a namespace-scope object; nothing needs to call it by
// name.
const script::Registration kAddressablesUtil([] {
  using U = AddressablesUtil;
  // Default arguments are not part of a function pointer's type, so methods with an optional last
  // argument are bound as two lambdas, one for each argument count.
  engine_bindings::MainThreadClass<U>("AddressablesUtil")
      .StaticMethod(
          "GetKeys", [](const U::Keys& keys) { return U::GetKeys(keys); },
          [](const U::Keys& keys, bool onlyString) { return U::GetKeys(keys, onlyString); })
      .StaticMethod("GetDownloadSizeAsync", &U::GetDownloadSizeAsync)
      .StaticMethod(
          "DownloadDependenciesAsync", [](const U::Keys& keys, int mode) { return U::DownloadDependenciesAsync(keys, mode); },
          [](const U::Keys& keys, int mode, bool autoReleaseHandle) {
            return U::DownloadDependenciesAsync(keys, mode, autoReleaseHandle);
          })
      .StaticMethod("Release", &U::Release)
      .StaticMethod("SetMaxConcurrentRequests", &U::SetMaxConcurrentRequests);
  // The type and its script name are paired by hand. A new loader type in the header needs its own
  // line here to be bound.
  BindLoader<U::Object>("Object");
  BindLoader<U::Sprite>("Sprite");
  BindLoader<U::Texture2D>("Texture2D");
  BindLoader<U::AudioClip>("AudioClip");
  BindLoader<U::TextAsset>("TextAsset");
  BindLoader<U::GameObject>("GameObject");
  BindLoader<U::Material>("Material");
  BindLoader<U::IResourceLocator>("IResourceLocator");
  BindLoader<U::ListString>("ListString");
  BindLoader<U::IListString>("IListString");
  BindLoader<U::ListIResourceLocator>("ListIResourceLocator");
  BindLoader<U::Int64>("Int64");
  BindLoader<U::Boolean>("Boolean");
  BindLoader<U::SceneInstance>("SceneInstance");
});

}  // namespace
