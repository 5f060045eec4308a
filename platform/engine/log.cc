#include "platform/engine/log.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/engine/engine.h"

namespace engine {

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "error";
    case LogType::Assert: return "assert";
    case LogType::Warning: return "warning";
    case LogType::Log: return "info";
    case LogType::Exception: return "exception";
  }
  return "log";
}

Logger::Logger(std::thread::id mainThread) : main_thread_(mainThread) {}

void Logger::ToStderr(const Message& m) {
  std::string line = "[";
  line += LogTypeName(m.type);
  line += "] ";
  line += m.condition;
  if (!m.stackTrace.empty()) {
    line += '\n';
    line += m.stackTrace;
  }
  line += '\n';
  // One write per message keeps lines from different threads whole.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Logger::Call(const List& list, const Message& m) {
  for (const auto& entry : list) {
    try {
      (*entry.fn)(m.condition, m.stackTrace, m.type);
    } catch (const std::exception& e) {
      // Not re-logged: a listener that fails on every message would recurse.
      ToStderr({LogType::Exception, std::string("log listener failed: ") + e.what(), {}});
    } catch (...) {
      ToStderr({LogType::Exception, "log listener failed", {}});
    }
  }
}

void Logger::Write(LogType type, const std::string& condition, const std::string& stackTrace) {
  Message m{type, condition, stackTrace};
  if (Rank(type) >= stderr_rank_.load(std::memory_order_relaxed)) ToStderr(m);
  std::shared_ptr<const List> threaded, main;
  const bool on_main = std::this_thread::get_id() == main_thread_;
  {
    std::lock_guard lock(mutex_);
    threaded = threaded_;
    if (on_main) {
      main = main_;
    } else if (!main_->empty()) {
      queued_.push_back(m);
    }
  }
  Call(*threaded, m);
  if (main) Call(*main, m);
}

Logger::ListenerId Logger::AddListener(std::shared_ptr<const List>& slot, Listener listener) {
  std::lock_guard lock(mutex_);
  auto next = std::make_shared<List>(*slot);
  const ListenerId id = next_id_++;
  next->push_back({id, std::make_shared<const Listener>(std::move(listener))});
  slot = std::move(next);
  return id;
}

Logger::ListenerId Logger::AddMainThreadListener(Listener listener) { return AddListener(main_, std::move(listener)); }

Logger::ListenerId Logger::AddThreadedListener(Listener listener) {
  return AddListener(threaded_, std::move(listener));
}

bool Logger::RemoveListener(ListenerId id) {
  // The replaced list is let go after the lock: dropping a listener may end
  // an object that removes listeners of its own.
  std::shared_ptr<const List> replaced;
  std::lock_guard lock(mutex_);
  for (auto* slot : {&main_, &threaded_}) {
    const List& list = **slot;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].id != id) continue;
      auto next = std::make_shared<List>(list);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      replaced = std::exchange(*slot, std::move(next));
      return true;
    }
  }
  return false;
}

void Logger::DeliverQueued() {
  std::deque<Message> pending;
  std::shared_ptr<const List> main;
  {
    std::lock_guard lock(mutex_);
    pending.swap(queued_);
    main = main_;
  }
  for (const auto& m : pending) Call(*main, m);
}

void Debug::Write(LogType type, const std::string& condition, const std::string& stackTrace) {
  // The engine may be ending on another thread; WithCurrent keeps its log
  // whole for this write.
  if (!Engine::WithCurrent([&](Engine& e) { e.Log().Write(type, condition, stackTrace); })) {
    std::string line = std::string("[") + LogTypeName(type) + "] " + condition + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

void Debug::Log(const std::string& message) { Write(LogType::Log, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }
void Debug::LogAssertion(const std::string& message) { Write(LogType::Assert, message); }
void Debug::LogException(const std::string& message, const std::string& stackTrace) {
  Write(LogType::Exception, message, stackTrace);
}

}  // namespace engine
