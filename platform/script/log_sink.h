#pragma once
// Where an environment reports what it cannot throw to a caller: warnings
// (a callback of a disposed environment, no debugger) and errors of work run
// by Tick (timers, calls posted from other threads).

#include <functional>
#include <string_view>

namespace script {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Writes "script <level>: <message>" lines to stderr.
LogSink StderrLogSink();

}  // namespace script
