#include "platform/script/v8_process.h"

#include <libplatform/libplatform.h>
#include <v8.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

namespace script::detail {
namespace {
// Background threads for V8's own jobs (concurrent compilation, parallel
// marking and sweeping), shared by every isolate. V8's default is one per
// core, and each is started and joined by every process, even one that runs
// a line of script; the heaps here are small and a few threads keep them
// collected in the background.
constexpr int kWorkerThreads = 4;
}  // namespace

v8::Platform& V8Platform() {
  static std::once_flag once;
  static std::unique_ptr<v8::Platform> platform;
  std::call_once(once, [] {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    platform = v8::platform::NewDefaultPlatform(std::clamp(cores - 1, 1, kWorkerThreads));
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
