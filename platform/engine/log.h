#pragma once
// The engine log. Each message has a condition (text), a stack trace (text)
// and a type. Every message goes to stderr with its level, then:
//   - threaded listeners run on the thread that logged, possibly several at
//     once (they must be thread-safe);
//   - main-thread listeners run on the main thread: at once for a message
//     logged there, else at the start of the next frame.
// Threaded listeners run before main-thread ones. A listener that throws is
// reported on stderr and the others still run. Adding and removing listeners
// is safe from any thread; a removed listener may still receive a message
// whose delivery had begun on another thread.
//
// Debug::Log* reach the current engine's log from any thread (stderr only when
// no engine is alive), also while the engine ends on another thread: the
// engine withdraws only once writes under way are done.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// The engine's log-type codes.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Logger {
 public:
  using Listener = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;
  using ListenerId = std::uint64_t;

  explicit Logger(std::thread::id mainThread);
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void Write(LogType type, const std::string& condition, const std::string& stackTrace = {});
  void Info(const std::string& message) { Write(LogType::Log, message); }
  void Warning(const std::string& message) { Write(LogType::Warning, message); }
  void Error(const std::string& message) { Write(LogType::Error, message); }
  void Assertion(const std::string& message) { Write(LogType::Assert, message); }
  void Exception(const std::string& message, const std::string& stackTrace = {}) {
    Write(LogType::Exception, message, stackTrace);
  }

  // Messages less severe than `minimum` (message < warning < error,
  // assertion and exception) are not written to stderr; listeners still get them.
  void SetStderrLevel(LogType minimum) noexcept { stderr_rank_.store(Rank(minimum)); }

  ListenerId AddMainThreadListener(Listener listener);
  ListenerId AddThreadedListener(Listener listener);
  // False when no listener has that id.
  bool RemoveListener(ListenerId id);

  // Main thread: hands messages logged off the main thread to the
  // main-thread listeners. The engine calls it at the start of each frame.
  void DeliverQueued();

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<const Listener> fn;
  };
  using List = std::vector<Entry>;
  struct Message {
    LogType type;
    std::string condition, stackTrace;
  };

  // Copy-on-write: deliveries under way keep the list they took.
  ListenerId AddListener(std::shared_ptr<const List>& slot, Listener listener);
  static void Call(const List& list, const Message& m);
  static void ToStderr(const Message& m);
  static int Rank(LogType type) noexcept {
    return type == LogType::Log ? 0 : type == LogType::Warning ? 1 : 2;
  }

  const std::thread::id main_thread_;
  mutable std::mutex mutex_;
  std::shared_ptr<const List> main_ = std::make_shared<const List>();
  std::shared_ptr<const List> threaded_ = std::make_shared<const List>();
  std::deque<Message> queued_;
  std::atomic<int> stderr_rank_{0};
  ListenerId next_id_ = 1;
};

// Static entry points to the current engine's log.
struct Debug {
  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);
  static void LogAssertion(const std::string& message);
  static void LogException(const std::string& message, const std::string& stackTrace = {});
  static void Write(LogType type, const std::string& condition, const std::string& stackTrace = {});
};

// The level word written to stderr ("error", "assert", "warning", "info", "exception").
const char* LogTypeName(LogType type);

}  // namespace engine
