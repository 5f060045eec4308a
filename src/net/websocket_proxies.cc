#include "src/net/websocket_proxies.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/websocket/io_runtime.h"
#include "src/net/socket_event_records.h"

SharedSlot<std::shared_ptr<WebSocket::WebSocketProxies::EventQueue>> WebSocket::WebSocketProxies::Instance;
std::atomic<std::thread::id> WebSocket::WebSocketProxies::MainThreadId;

WebSocket::WebSocketProxies::WebSocketProxies() : eventData(std::make_shared<EventQueue>(this)) {}

WebSocket::WebSocketProxies::~WebSocketProxies() {
  // Records still queued are lost with the pump; they are released unlocked.
  std::deque<std::unique_ptr<IHandle>> lost;
  std::lock_guard lock(eventData->records_lock);
  eventData->owner = nullptr;
  lost.swap(eventData->records);
  eventData->count.store(0, std::memory_order_release);
}

WebSocket::WebSocketProxies::EventQueue::EventQueue(WebSocketProxies* pump) : owner(pump) {}
WebSocket::WebSocketProxies::EventQueue::~EventQueue() = default;

bool WebSocket::WebSocketProxies::EventQueue::OwnerAlive() {
  std::lock_guard guard(records_lock);
  return owner && owner->IsAlive();
}

bool WebSocket::WebSocketProxies::EventQueue::Append(std::unique_ptr<IHandle>& record) {
  std::lock_guard guard(records_lock);
  if (stopped) return true;
  if (!owner || !owner->IsAlive()) return false;
  records.push_back(std::move(record));
  count.store(records.size(), std::memory_order_release);
  return true;
}

std::size_t WebSocket::WebSocketProxies::EventQueue::Take(std::size_t most,
                                                         std::vector<std::unique_ptr<IHandle>>& into) {
  std::lock_guard guard(records_lock);
  const std::size_t n = std::min(most, records.size());
  for (std::size_t i = 0; i < n; ++i) {
    into.push_back(std::move(records.front()));
    records.pop_front();
  }
  count.store(records.size(), std::memory_order_release);
  return n;
}

void WebSocket::WebSocketProxies::EventQueue::PutBack(std::vector<std::unique_ptr<IHandle>>& taken,
                                                      std::size_t from) {
  std::lock_guard guard(records_lock);
  if (stopped) return;  // the caller releases them, unlocked
  for (std::size_t i = taken.size(); i-- > from;) records.push_front(std::move(taken[i]));
  taken.resize(from);
  count.store(records.size(), std::memory_order_release);
}

void WebSocket::WebSocketProxies::RecordMainThread() {
  std::thread::id unset;
  MainThreadId.compare_exchange_strong(unset, std::this_thread::get_id(), std::memory_order_acq_rel);
}

std::shared_ptr<WebSocket::WebSocketProxies::EventQueue> WebSocket::WebSocketProxies::LiveQueue() {
  auto queue = Instance.Load();
  return queue && queue->OwnerAlive() ? queue : nullptr;
}

namespace {

// How long the peers of the sockets still open at shutdown get to answer
// their close; the rest are dropped.
constexpr std::chrono::seconds kShutdownGrace{2};

// One per engine: the network ends before the engine's objects do.
struct NetworkShutdown {
  explicit NetworkShutdown(engine::Engine& host) {
    host.AddShutdownHook([] { WebSocket::WebSocketProxies::Shutdown(); });
  }
};

}  // namespace

void WebSocket::WebSocketProxies::Shutdown() {
  std::deque<std::unique_ptr<IHandle>> dropped;  // released unlocked, after the swap
  if (auto queue = Instance.Load()) {
    std::lock_guard guard(queue->records_lock);
    queue->stopped = true;
    dropped.swap(queue->records);
    queue->count.store(0, std::memory_order_release);
  }
  dropped.clear();
  websocket::IoRuntime::Get().Shutdown(kShutdownGrace);
}

void WebSocket::WebSocketProxies::Create() {
  if (LiveQueue()) return;
  if (std::this_thread::get_id() != MainThreadId.load(std::memory_order_acquire)) {
    throw std::runtime_error("only accessed on the main thread");
  }
  engine::Engine& host = engine::Engine::Get();
  host.Service<NetworkShutdown>();
  auto object = host.CreateGameObject("WebSocketProxies");
  engine::Engine::DontDestroyOnLoad(object);
  auto pump = object->AddComponent<WebSocketProxies>();
  if (!pump) throw std::logic_error("WebSocketProxies: the component could not be added");
  Instance.Store(pump->eventData);
}

void WebSocket::WebSocketProxies::Enqueue(std::unique_ptr<IHandle> record) {
  if (auto queue = Instance.Load(); queue && queue->Append(record)) return;
  Create();
  if (auto queue = Instance.Load()) queue->Append(record);
}

template <class Handle, class... Payload>
void WebSocket::WebSocketProxies::Post(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, Payload&&... payload) {
  Enqueue(std::make_unique<Handle>(std::move(webSocket), std::move(sender), std::forward<Payload>(payload)...));
}

void WebSocket::WebSocketProxies::OnOpen(std::shared_ptr<WebSocket> webSocket, SocketPtr sender) {
  Post<OnOpenHandle>(std::move(webSocket), std::move(sender));
}

void WebSocket::WebSocketProxies::OnMessage(std::shared_ptr<WebSocket> webSocket, SocketPtr sender,
                                            std::string data) {
  Post<OnMessageHandle>(std::move(webSocket), std::move(sender), std::move(data));
}

void WebSocket::WebSocketProxies::OnBinary(std::shared_ptr<WebSocket> webSocket, SocketPtr sender,
                                           ByteArray data) {
  Post<OnBinaryHandle>(std::move(webSocket), std::move(sender), std::move(data));
}

void WebSocket::WebSocketProxies::OnClosed(std::shared_ptr<WebSocket> webSocket, SocketPtr sender,
                                           std::uint16_t code, std::optional<std::string> message) {
  Post<OnClosedHandle>(std::move(webSocket), std::move(sender), code, std::move(message));
}

void WebSocket::WebSocketProxies::OnError(std::shared_ptr<WebSocket> webSocket, SocketPtr sender,
                                          std::string reason) {
  Post<OnErrorHandle>(std::move(webSocket), std::move(sender), std::move(reason));
}

void WebSocket::WebSocketProxies::FixedUpdate() {
  if (eventData->count.load(std::memory_order_acquire) >= 1) Handle(stepMaximum_);
}

void WebSocket::WebSocketProxies::Handle(int maximum) {
  // Spent records are released once the drain is over, so freeing them (and
  // perhaps the last reference to a wrapper) never happens under the monitor.
  struct ReleaseSpent {
    std::vector<std::unique_ptr<IHandle>>& spent;
    ~ReleaseSpent() { spent.clear(); }
  } release{spent_};
  std::lock_guard drain(eventData->lock);
  // Records go out in batches, one hold of the leaf lock each; those that
  // arrive meanwhile join the same drain up to its limit.
  std::size_t left = static_cast<std::size_t>(std::max(maximum, 0)) + 1;
  while (left > 0) {
    const std::size_t first = spent_.size();
    const std::size_t taken = eventData->Take(left, spent_);
    if (taken == 0) break;
    left -= taken;
    for (std::size_t i = first; i < first + taken; ++i) {
      try {
        spent_[i]->Done();
      } catch (...) {
        // The record that threw is spent; the rest wait for the next step.
        eventData->PutBack(spent_, i + 1);
        throw;
      }
    }
  }
}
