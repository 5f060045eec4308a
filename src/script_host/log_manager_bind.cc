// Script bindings of the log relay.
#include "platform/script/bind.h"
#include "src/script_host/log_manager.h"

namespace {

const script::Registration kLogManager([] {
  script::Class<LogManager>("LogManager")
      .Constructor(script::New<LogManager>())
      .Method("Init", &LogManager::Init)
      .Method("Release", &LogManager::Release)
      .Event("logMessageReceived", &LogManager::logMessageReceived)
      .Event("logMessageReceivedThreaded", &LogManager::logMessageReceivedThreaded);
});

}  // namespace
