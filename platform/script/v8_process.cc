#include "platform/script/v8_process.h"

#include <libplatform/libplatform.h>
#include <v8.h>

#include <memory>
#include <mutex>

namespace script::detail {

v8::Platform& V8Platform() {
  static std::once_flag once;
  static std::unique_ptr<v8::Platform> platform;
  std::call_once(once, [] {
    platform = v8::platform::NewDefaultPlatform();
    v8::V8::InitializePlatform(platform.get());
    v8::V8::Initialize();
  });
  return *platform;
}

std::mutex& IsolateLifecycleMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace script::detail
