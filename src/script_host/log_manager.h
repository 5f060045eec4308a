#pragma once
// LogManager: relays every message of the engine's log to script listeners,
// through one event for the main-thread notification and one for the
// notification raised on the thread that logged.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/script/event_list.h"
#include "src/script_host/singleton.h"

class LogManager : public Singleton<LogManager>, public std::enable_shared_from_this<LogManager> {
 public:
  // (condition, stackTrace, type): type is the engine's log-type code
  // (0 error, 1 assertion, 2 warning, 3 message, 4 exception).
  using Callback = void(std::string condition, std::string stackTrace, int type);

  script::EventList<Callback> logMessageReceived;
  script::EventList<Callback> logMessageReceivedThreaded;

  ~LogManager() override;

  // Each Init adds one subscription to each of the engine's notifications;
  // the instance must be owned by a shared_ptr.
  void Init() override;
  // Removes one subscription of each kind and empties both lists.
  void Release() override;

 private:
  void LogReceived(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  void LogReceivedThreaded(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  // Calls the event's callbacks, unless this relay is delivering a message
  // on this thread already.
  void Raise(const script::EventList<Callback>& event, const std::string& condition, const std::string& stackTrace,
             engine::LogType type) const;

  std::vector<engine::Logger::ListenerId> mainSubscriptions_;
  std::vector<engine::Logger::ListenerId> threadedSubscriptions_;
};
