#include "src/script_host/log_manager.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/engine/engine.h"

namespace {

// A listener that logs (or throws, which the engine logs) would otherwise
// re-enter its relay without end: a relay does not pass on a message raised
// on a thread while it is delivering one there. Every other relay still
// receives it. (The relays delivering on this thread, innermost last.)
thread_local std::vector<const LogManager*> relaying;

engine::Logger* CurrentLog() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->Log() : nullptr;
}

}  // namespace

LogManager::~LogManager() {
  // Only a relay that was never subscribed, or whose engine is gone, ends
  // here: a subscription holds it. Listeners left on a live engine would
  // point at nothing.
  if (engine::Logger* log = CurrentLog()) {
    for (auto id : mainSubscriptions_) log->RemoveListener(id);
    for (auto id : threadedSubscriptions_) log->RemoveListener(id);
  }
}

void LogManager::Init() {
  Singleton<LogManager>::Init();
  engine::Logger& log = engine::Engine::Get().Log();
  // Each subscription holds the relay until Release() removes it: a script
  // that subscribes a relay it keeps no reference to still gets every
  // message. The engine drops the listeners (and so the relay) when it ends.
  std::shared_ptr<LogManager> self = weak_from_this().lock();
  if (!self) throw std::logic_error("LogManager must be owned by a shared_ptr");
  mainSubscriptions_.push_back(
      log.AddMainThreadListener([self](const std::string& c, const std::string& s, engine::LogType t) {
        self->LogReceived(c, s, t);
      }));
  threadedSubscriptions_.push_back(
      log.AddThreadedListener([self](const std::string& c, const std::string& s, engine::LogType t) {
        self->LogReceivedThreaded(c, s, t);
      }));
}

void LogManager::Release() {
  Singleton<LogManager>::Release();
  if (engine::Logger* log = CurrentLog()) {
    if (!mainSubscriptions_.empty()) {
      log->RemoveListener(mainSubscriptions_.back());
      mainSubscriptions_.pop_back();
    }
    if (!threadedSubscriptions_.empty()) {
      log->RemoveListener(threadedSubscriptions_.back());
      threadedSubscriptions_.pop_back();
    }
  }
  logMessageReceived.Clear();
  logMessageReceivedThreaded.Clear();
}

void LogManager::Raise(const script::EventList<Callback>& event, const std::string& condition,
                       const std::string& stackTrace, engine::LogType type) const {
  if (std::find(relaying.begin(), relaying.end(), this) != relaying.end()) return;
  relaying.push_back(this);
  struct Done {
    ~Done() { relaying.pop_back(); }
  } done;
  event.Invoke(condition, stackTrace, static_cast<int>(type));
}

void LogManager::LogReceived(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
  Raise(logMessageReceived, condition, stackTrace, type);
}

void LogManager::LogReceivedThreaded(const std::string& condition, const std::string& stackTrace,
                                     engine::LogType type) {
  Raise(logMessageReceivedThreaded, condition, stackTrace, type);
}
