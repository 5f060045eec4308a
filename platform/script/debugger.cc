/*
 * Connects V8's inspector to DevTools clients through a queue. The server's callbacks push events
 * into a DebuggerInbox, and HandleOne pops them on the environment's thread to open a session,
 * dispatch a message or close a session. What the inspector answers goes through a Channel to Send
 * and back to the server. Pump, RunPauseLoop and WaitForClient all drain the queue and share
 * dispatching_, so an interrupt that lands inside one of them does not start a second drain. The
 * inspector calls back into Client, whose overrides start the pause loop and set the flags that
 * end the loops.
 */
#include "platform/script/debugger.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <v8-inspector.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "platform/script/devtools_server.h"
#include "platform/base/utf16.h"

namespace script {
namespace {

using v8_inspector::StringView;

// Points into the string without copying it, so the string must outlive the view. Callers keep the
// converted text in a named local for that reason.
StringView View(const std::u16string& text) {
  return {reinterpret_cast<const std::uint16_t*>(text.data()), text.size()};
}

void AppendUtf8(std::string& out, UChar32 c) {
  std::uint8_t bytes[U8_MAX_LENGTH];
  std::size_t length = 0;
  // The macro checks nothing, so c must be a valid code point. Both callers in ToUtf8 ensure it: a
  // Latin-1 unit is at most 0xFF, and U16_NEXT_OR_FFFD replaces lone surrogates.
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(reinterpret_cast<const char*>(bytes), length);
}

// The inspector's strings are Latin-1 (8-bit) or UTF-16; the wire is UTF-8.
// An unpaired surrogate becomes U+FFFD.
std::string ToUtf8(const StringView& view) {
  std::string out;
  const std::size_t n = view.length();
  out.reserve(n);
  if (view.is8Bit()) {
    // A Latin-1 unit is its own code point: 0xE9 becomes the two bytes C3 A9.
    for (std::size_t i = 0; i < n; ++i) AppendUtf8(out, view.characters8()[i]);
    return out;
  }
  const auto* s = reinterpret_cast<const UChar*>(view.characters16());
  for (std::size_t i = 0; i < n;) {
    UChar32 c;
    // Advances i by one unit, or by two for a surrogate pair: D83D DE00 is read as U+1F600 and
    // appended as F0 9F 98 80.
    U16_NEXT_OR_FFFD(s, i, n, c);
    AppendUtf8(out, c);
  }
  return out;
}

// Malformed sequences become U+FFFD; the protocol's JSON stays parseable.
std::u16string ToUtf16(const std::string& utf8) { return base::Utf16FromUtf8(utf8); }

// The context is registered and the sessions are connected under this one number; with different
// numbers a session would not see the context.
constexpr int kContextGroup = 1;

}  // namespace

class DebuggerInbox {
 public:
  struct Event {
    enum Kind { kConnected, kMessage, kDisconnected } kind;
    int session;
    std::string text;
  };

  void Push(Event event) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
      // One outstanding interrupt is enough, because its Pump empties the queue: of ten events
      // pushed before it runs, only the first requests it. The request is made under the lock so
      // that Detach cannot clear isolate_ between the check and the call.
      if (isolate_ && !interruptPending_) {
        interruptPending_ = true;
        // A running script hands over between two of its statements.
        isolate_->RequestInterrupt(&DebuggerInbox::OnInterrupt, this);
      }
    }
    // Wakes a thread held in WaitFor, where no script is running that an interrupt could reach.
    arrived_.notify_all();
  }

  std::optional<Event> Pop() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return std::nullopt;
    Event e = std::move(events_.front());
    events_.pop_front();
    return e;
  }

  void WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping, so an event pushed between an empty Pop and this
    // wait is not slept through.
    arrived_.wait_for(lock, limit, [this] { return !events_.empty(); });
  }

  // On the environment's thread only.
  void Attach(Debugger* target, v8::Isolate* isolate) {
    target_ = target;
    std::lock_guard lock(mutex_);
    isolate_ = isolate;
  }
  void Detach() {
    // An interrupt requested earlier may still run after this; it finds no target and does
    // nothing.
    target_ = nullptr;
    std::lock_guard lock(mutex_);
    isolate_ = nullptr;
    events_.clear();
  }

 private:
  static void OnInterrupt(v8::Isolate*, void* data) {
    auto* inbox = static_cast<DebuggerInbox*>(data);
    {
      std::lock_guard lock(inbox->mutex_);
      // Cleared before Pump, so that an event pushed while the queue is being drained can request
      // a new interrupt.
      inbox->interruptPending_ = false;
    }
    if (inbox->target_) inbox->target_->Pump();
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Event> events_;
  v8::Isolate* isolate_ = nullptr;
  bool interruptPending_ = false;
  Debugger* target_ = nullptr;  // the environment's thread only
};

class Debugger::Client final : public v8_inspector::V8InspectorClient {
 public:
  explicit Client(Debugger& owner) : owner_(owner) {}

  // V8 takes the return of this call as the end of the pause, so it must block until the script
  // may go on.
  void runMessageLoopOnPause(int) override { owner_.RunPauseLoop(); }
  void quitMessageLoopOnPause() override { owner_.quitPause_ = true; }
  void runIfWaitingForDebugger(int) override { owner_.waiting_ = false; }

  v8::Local<v8::Context> ensureDefaultContextInGroup(int) override { return owner_.context_.Get(owner_.isolate_); }

  // Scripts, stack frames and breakpoints by URL all go by this name.
  std::unique_ptr<v8_inspector::StringBuffer> resourceNameToUrl(const StringView& resourceName) override {
    const auto url = owner_.urls_.UrlOf(ToUtf8(resourceName));
    // Null tells the inspector to use the resource name itself as the URL.
    if (!url) return nullptr;
    const std::u16string text = ToUtf16(*url);
    return v8_inspector::StringBuffer::create(View(text));
  }

  double currentTimeMS() override {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
  }

  void consoleAPIMessage(int, v8::Isolate::MessageErrorLevel level, const StringView& message, const StringView& url,
                         unsigned line, unsigned column, v8_inspector::V8StackTrace*) override {
    if (!owner_.log_) return;
    std::string text = ToUtf8(message);
    if (url.length() > 0) text += " (" + ToUtf8(url) + ":" + std::to_string(line) + ":" + std::to_string(column) + ")";
    const LogLevel as = level == v8::Isolate::kMessageError     ? LogLevel::Error
                        : level == v8::Isolate::kMessageWarning ? LogLevel::Warning
                                                                : LogLevel::Info;
    owner_.log_(as, text);
  }

 private:
  Debugger& owner_;
};

class Debugger::Channel final : public v8_inspector::V8Inspector::Channel {
 public:
  Channel(Debugger& owner, int session) : owner_(owner), session_(session) {}
  void sendResponse(int, std::unique_ptr<v8_inspector::StringBuffer> message) override {
    owner_.Send(session_, ToUtf8(message->string()));
  }
  void sendNotification(std::unique_ptr<v8_inspector::StringBuffer> message) override {
    owner_.Send(session_, ToUtf8(message->string()));
  }
  void flushProtocolNotifications() override {}

 private:
  Debugger& owner_;
  int session_;
};

std::shared_ptr<DebuggerInbox> Debugger::NewInbox() { return std::make_shared<DebuggerInbox>(); }

Debugger::Debugger(v8::Isolate* isolate, v8::Local<v8::Context> context, std::uint16_t port, const std::string& title,
                   LogSink log, std::shared_ptr<DebuggerInbox> inbox, const ScriptUrls& urls)
    : isolate_(isolate), log_(std::move(log)), urls_(urls), inbox_(std::move(inbox)), context_(isolate, context) {
  // The inspector holds a bare pointer to the client, so the client is made first and must outlive
  // it.
  client_ = std::make_unique<Client>(*this);
  inspector_ = v8_inspector::V8Inspector::create(isolate_, client_.get());
  const std::u16string name = ToUtf16(title);
  v8_inspector::V8ContextInfo info(context, kContextGroup, View(name));
  inspector_->contextCreated(info);
  // The callbacks run on the server's thread and hold the inbox weakly, so they do not prolong its
  // life.
  std::weak_ptr<DebuggerInbox> weak = inbox_;
  DevToolsServer::Callbacks callbacks;
  callbacks.connected = [weak](int id) {
    if (auto in = weak.lock()) in->Push({DebuggerInbox::Event::kConnected, id, {}});
  };
  callbacks.received = [weak](int id, std::string text) {
    if (auto in = weak.lock()) in->Push({DebuggerInbox::Event::kMessage, id, std::move(text)});
  };
  callbacks.disconnected = [weak](int id) {
    if (auto in = weak.lock()) in->Push({DebuggerInbox::Event::kDisconnected, id, {}});
  };
  callbacks.warning = [log = log_](const std::string& message) {
    if (log) log(LogLevel::Warning, message);
  };
  // Attached before the server starts, so that the first client's events already find an isolate
  // to interrupt.
  inbox_->Attach(this, isolate_);
  try {
    server_ = std::make_unique<DevToolsServer>(port, title, std::move(callbacks));
  } catch (...) {
    // The destructor does not run when a constructor throws, so the attachment and the context
    // registration are undone here.
    inbox_->Detach();
    inspector_->contextDestroyed(context);
    throw;
  }
  if (log_) log_(LogLevel::Info, "script debugger listening on " + server_->WebSocketUrl());
}

Debugger::~Debugger() {
  server_.reset();  // no client thread reaches the inbox after this
  inbox_->Detach();
  v8::HandleScope handles(isolate_);
  // In each pair the session is destroyed before its channel, since members go in reverse order;
  // the session points at the channel. This also has to precede the inspector's own end.
  sessions_.clear();
  inspector_->contextDestroyed(context_.Get(isolate_));
  inspector_.reset();
  context_.Reset();
}

std::uint16_t Debugger::port() const { return server_->port(); }

std::string Debugger::WebSocketUrl() const { return server_->WebSocketUrl(); }

void Debugger::Send(int session, std::string message) {
  // Null while the destructor clears the sessions, so anything they still emit is dropped.
  if (server_) server_->Send(session, std::move(message));
}

bool Debugger::HandleOne() {
  auto event = inbox_->Pop();
  if (!event) return false;
  switch (event->kind) {
    case DebuggerInbox::Event::kConnected: {
      // The channel comes first because connect takes a bare pointer to it; the map then owns both
      // together.
      auto channel = std::make_unique<Channel>(*this, event->session);
      auto session = inspector_->connect(kContextGroup, channel.get(), StringView());
      sessions_.emplace(event->session, std::make_pair(std::move(channel), std::move(session)));
      if (log_) log_(LogLevel::Info, "script debugger: a client attached");
      break;
    }
    case DebuggerInbox::Event::kMessage: {
      const auto it = sessions_.find(event->session);
      if (it == sessions_.end()) break;
      const std::u16string text = ToUtf16(event->text);
      it->second.second->dispatchProtocolMessage(View(text));
      break;
    }
    case DebuggerInbox::Event::kDisconnected: {
      if (sessions_.erase(event->session) && log_) log_(LogLevel::Info, "script debugger: a client detached");
      // A script paused for a client that has gone runs on.
      if (sessions_.empty()) quitPause_ = true;
      break;
    }
  }
  return true;
}

void Debugger::Pump() {
  if (dispatching_) return;  // the nested loop or an outer dispatch handles the queue
  dispatching_ = true;
  v8::HandleScope handles(isolate_);
  while (HandleOne()) {
  }
  dispatching_ = false;
}

void Debugger::RunPauseLoop() {
  if (paused_) return;
  paused_ = true;
  // Discards a quit left from before this pause, such as the one set when the last client went
  // while no script was paused.
  quitPause_ = false;
  // A pause can begin inside a dispatched message, for instance when an evaluated expression hits
  // a breakpoint. Putting the old value back keeps the outer drain marked as running.
  const bool outer = dispatching_;
  dispatching_ = true;
  v8::HandleScope handles(isolate_);
  while (!quitPause_) {
    if (!HandleOne()) inbox_->WaitFor(std::chrono::milliseconds(50));
  }
  dispatching_ = outer;
  paused_ = false;
}

bool Debugger::WaitForClient(std::optional<std::chrono::steady_clock::time_point> until) {
  using Clock = std::chrono::steady_clock;
  waiting_ = true;
  bool attached = false;
  bool expired = false;
  if (log_) log_(LogLevel::Info, "waiting for a script debugger to attach on " + server_->WebSocketUrl());
  v8::HandleScope handles(isolate_);
  // Keeps an interrupt that fires during a dispatch from entering Pump; this loop handles the
  // queue itself.
  dispatching_ = true;
  while (waiting_) {
    const auto now = Clock::now();
    if (until && now >= *until) {
      expired = true;
      break;
    }
    auto slice = std::chrono::milliseconds(50);
    // Rounded up, so that 0.4 ms left gives a wait of 1 ms and not a spin on zero; 12.3 ms left
    // gives 13 ms, and 200 ms left stays at 50 ms.
    if (until) slice = std::min(slice, std::chrono::ceil<std::chrono::milliseconds>(*until - now));
    if (!HandleOne()) inbox_->WaitFor(slice);
    // Checked after every single event, so a client that connects and leaves at once is still seen
    // as having attached.
    if (!sessions_.empty()) attached = true;
    if (attached && sessions_.empty()) break;
  }
  dispatching_ = false;
  waiting_ = false;
  if (expired && log_) {
    log_(LogLevel::Warning, attached ? "script debugger: the debugger did not let the scripts run in time; they run on"
                                     : "script debugger: no debugger attached in time; the scripts run without one");
  }
  return !expired;
}

void Debugger::ReportException(v8::Local<v8::Context> context, const std::string& message) {
  const std::u16string text = ToUtf16(message);
  // There is no exception value, URL or position to pass on, so the same text serves as the short
  // and the detailed message.
  inspector_->exceptionThrown(context, View(text), v8::Local<v8::Value>(), View(text), StringView(), 0, 0, nullptr, 0);
}

}  // namespace script
