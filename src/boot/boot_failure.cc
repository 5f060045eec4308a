/*
 * Stores the first message before calling the handler, which can therefore read Message().
 */
#include "src/boot/boot_failure.h"

void BootFailure::Report(const std::string& message) {
  if (!message_) message_ = message;
  if (handler_) handler_(message);
}
