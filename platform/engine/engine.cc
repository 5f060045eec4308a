/*
 * Brings the single current engine up and down, and holds its error reports, random numbers and
 * thread checks. The constructor claims current_ atomically and registers the built-in component
 * types. The destructor runs shutdown hooks, then destroys objects, then services, and withdraws
 * from current_ last, so code called on the way can still reach the engine through Get(). Failures
 * reported with a source object end in the string form of ReportException, which writes them to
 * the log.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/canvas_group.h"
#include "platform/engine/collider.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/video_player.h"

namespace engine {

std::atomic<Engine*> Engine::current_{nullptr};
std::shared_mutex Engine::current_guard_;
std::atomic<std::thread::id> Engine::current_main_thread_{};

namespace {
// Rejects zero, negative, infinite and NaN durations; the negated comparison catches NaN, for
// which seconds > 0 is false. For example, 0.02 seconds gives 20000000.
std::int64_t ToNanoseconds(double seconds, const char* what) {
  if (!(seconds > 0) || !std::isfinite(seconds)) throw std::invalid_argument(std::string(what) + " must be positive");
  return std::llround(seconds * 1e9);
}
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      main_thread_(std::this_thread::get_id()),
      log_(main_thread_),
      settings_(options_.dataPath, log_),
      resources_(options_.resourcesPath),
      scenes_(*this),
      physics_(*this),
      events_(*this),
      routines_(*this),
      random_(options_.randomSeed ? *options_.randomSeed : std::random_device{}()),
      fixed_delta_ns_(ToNanoseconds(options_.fixedDeltaTime, "fixedDeltaTime")),
      step_delta_ns_(ToNanoseconds(options_.stepDeltaTime, "stepDeltaTime")) {
  Engine* expected = nullptr;
  // If two threads construct engines at once, just one swaps null for itself; the other throws and
  // leaves the winner registered.
  if (!current_.compare_exchange_strong(expected, this)) {
    throw std::logic_error("an Engine is already alive; only one may exist at a time");
  }
  current_main_thread_.store(main_thread_);
  // Published from the rounded nanoseconds, so the visible step equals the stored one rather than
  // the raw option.
  time_.fixedDeltaTime = static_cast<double>(fixed_delta_ns_) / 1e9;
  SetGuiPassesPerFrame(options_.guiPassesPerFrame);

  types_.Register<Transform>("Transform");
  types_.Register<RectTransform>("RectTransform");
  types_.Register<Text>("Text");
  types_.Register<Image>("Image");
  types_.Register<CanvasGroup>("CanvasGroup");
  types_.Register<VideoPlayer>("VideoPlayer");
  types_.Register<Collider>("Collider");
  types_.Register<Collider2D>("Collider2D");
}

Engine::~Engine() {
  // Each hook has its own try block, so one that throws is logged and the rest still run; an
  // exception leaving a destructor would end the process.
  for (auto it = shutdown_hooks_.rbegin(); it != shutdown_hooks_.rend(); ++it) {
    try {
      (*it)();
    } catch (const std::exception& e) {
      log_.Exception(e.what(), WithStack(e, "shutdown hook"));
    } catch (...) {
      log_.Exception("unknown exception", "shutdown hook");
    }
  }
  shutdown_hooks_.clear();
  // Objects go first, while this engine is still the current one, so their
  // OnDisable/OnDestroy can use it.
  DestroyAllObjects(false);
  objects_.clear();
  frame_components_.clear();
  destroy_queue_.clear();
  dirty_graphics_.clear();
  loading_components_.clear();
  // A service whose constructor asks for another is listed after it, so walking backwards destroys
  // the dependent one first.
  for (auto it = service_order_.rbegin(); it != service_order_.rend(); ++it) services_.erase(*it);
  hooks_.clear();
  // Any thread still writing to this engine's log finishes first.
  std::unique_lock lock(current_guard_);
  current_main_thread_.store(std::thread::id{});
  // The exclusive lock is granted once running WithCurrent callbacks have returned; later calls
  // find null here and return false. The members are destroyed after this body, when no such
  // callback can hold the engine.
  current_.store(nullptr);
}

Engine* Engine::Current() noexcept { return current_.load(); }

bool Engine::OnMainThread() noexcept {
  // A default thread id stands for no engine and matches no running thread, so it is tested
  // separately to give true.
  const std::thread::id main = current_main_thread_.load();
  return main == std::thread::id{} || main == std::this_thread::get_id();
}

Engine& Engine::Get() {
  Engine* e = current_.load();
  if (!e) throw std::logic_error("no Engine is alive");
  return *e;
}

void Engine::RequireMainThread(const char* what) const {
  if (!IsMainThread()) throw std::logic_error(std::string(what) + " must be called on the engine's main thread");
}

void Engine::ReportException(const Object& source, const char* hook, const std::string& message,
                             const std::string& stack) {
  // Type name Text, hook Update and object name Title give "Text.Update on 'Title'"; the name part
  // is left out when empty, and a stack goes on the lines above.
  std::string where = source.TypeName() + "." + hook;
  const std::string name = source.GetName();
  if (!name.empty()) where += " on '" + name + "'";
  log_.Exception(message, stack.empty() ? where : stack + "\n" + where);
}

void Engine::ReportException(const Object& source, const char* hook, const std::exception& error) {
  ReportException(source, hook, error.what(), StackOf(error));
}

std::string Engine::WithStack(const std::exception& error, const std::string& where) const {
  const std::string stack = StackOf(error);
  return stack.empty() ? where : stack + "\n" + where;
}

std::string Engine::StackOf(const std::exception& error) const {
  if (!stack_reader_) return {};
  try {
    return stack_reader_(error);
  } catch (...) {
    return {};  // a report goes out without its stack rather than not at all
  }
}

void Engine::SetGuiPassesPerFrame(int passes) {
  if (passes < 0) throw std::invalid_argument("GUI passes per frame must be >= 0");
  gui_passes_ = passes;
}

int Engine::RandomRange(int minInclusive, int maxExclusive) {
  // The distribution includes both ends and needs low <= high, hence this early return and the - 1
  // below: (0, 3) yields 0, 1 or 2, while (3, 3) yields 3.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(random_);
}

std::vector<NetworkInterface> Engine::NetworkInterfaces() const {
  return options_.networkInterfaces ? options_.networkInterfaces() : SystemNetworkInterfaces();
}

}  // namespace engine
