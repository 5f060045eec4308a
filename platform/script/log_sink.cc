#include "platform/script/log_sink.h"

#include <cstdio>
#include <string>

namespace script {

LogSink StderrLogSink() {
  return [](LogLevel level, std::string_view message) {
    const char* name = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    std::string line = std::string("script ") + name + ": " + std::string(message) + "\n";
    std::fputs(line.c_str(), stderr);
  };
}

}  // namespace script
