#pragma once
// WebSocket::WebSocketProxies: carries socket events from the library's I/O
// threads to the main thread. It is one scene component on an object of its
// own ("WebSocketProxies", kept across scene loads), made by the first
// Connect. The socket hooks call the static enqueue operations; each fixed
// step the pump drains its queue on the main thread, at most 11 records per
// step, in arrival order, and each record asks its wrapper to deliver the
// event.
//
// The queue's re-entrant monitor is held for the whole drain, callbacks
// included; appends take only the queue's leaf lock, so callbacks may call
// Connect, Send and Close, and an I/O thread never waits on a drain. The pump catches nothing: a
// callback's exception ends that step's drain, the record that threw is
// spent, and the rest wait for the next step.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/component.h"
#include "src/net/reentrant_monitor.h"
#include "src/net/shared_slot.h"
#include "src/net/websocket.h"

class WebSocket::WebSocketProxies final : public engine::Component {
 public:
  // Event records: one template, one alias per event kind
  // (socket_event_records.h).
  class IHandle;
  template <auto Deliver, class... Payload>
  class EventHandle;
  using OnOpenHandle = EventHandle<&WebSocket::OnOpen>;
  using OnMessageHandle = EventHandle<&WebSocket::OnMessage, std::string>;
  using OnBinaryHandle = EventHandle<&WebSocket::OnBinary, ByteArray>;
  using OnClosedHandle = EventHandle<&WebSocket::OnClosed, std::uint16_t, std::optional<std::string>>;
  using OnErrorHandle = EventHandle<&WebSocket::OnError, std::string>;

  WebSocketProxies();
  ~WebSocketProxies() override;
  WebSocketProxies(const WebSocketProxies&) = delete;
  WebSocketProxies& operator=(const WebSocketProxies&) = delete;

  // Makes sure a live pump exists. Only the recorded main thread may make
  // one: elsewhere, while none is live, throws "only accessed on the main
  // thread".
  static void Create();
  // Records the calling thread as the main thread, once per process.
  static void RecordMainThread();
  // Ends the network in order, as the engine begins to end: the pump stops
  // taking records and drops those waiting, every socket still open is
  // closed (the peer sees a close handshake), and the library's threads are
  // stopped and joined, so no socket event runs once the engine's objects
  // go. Every wrapper is then free of its sockets' hooks. Main thread.
  static void Shutdown();

  // Enqueue one record; called by the socket hooks on the library's threads.
  static void OnOpen(std::shared_ptr<WebSocket> webSocket, SocketPtr sender);
  static void OnMessage(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, std::string data);
  static void OnBinary(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, ByteArray data);
  static void OnClosed(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, std::uint16_t code,
                       std::optional<std::string> message);
  static void OnError(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, std::string reason);

  // The step check, once per fixed step on the main thread: drains when the
  // queue holds anything, without taking the lock otherwise.
  void FixedUpdate() override;

 private:
  friend class WebSocketProxiesProbe;  // test hook

  // The queue of records and its locks. It lives beside the component, not
  // in it, so that the library threads reach it without touching the
  // component's own reference count, which the engine's frame loop shares.
  //
  // `lock` is the pump's monitor: held for the whole of a drain, callbacks
  // included. The records themselves are guarded by a leaf lock held only
  // for one append or one take and never while a callback runs, so an I/O
  // thread that raises an event during a drain appends at once instead of
  // waiting for the drain, and the drain is never held up by appends.
  struct EventQueue {
    explicit EventQueue(WebSocketProxies* pump);
    ~EventQueue();
    // Appends when the pump is live; false when it is gone. After Shutdown
    // the record is left to the caller, to be dropped.
    bool Append(std::unique_ptr<IHandle>& record);
    // Moves up to `most` of the oldest records, in order, to the end of
    // `into`, under one hold of the leaf lock; how many it moved.
    std::size_t Take(std::size_t most, std::vector<std::unique_ptr<IHandle>>& into);
    // Puts records taken but not delivered back in front, in order
    // (dropped after Shutdown).
    void PutBack(std::vector<std::unique_ptr<IHandle>>& records, std::size_t from);
    // Whether the pump is live; safe from any thread.
    bool OwnerAlive();

    ReentrantMonitor lock;
    std::mutex records_lock;
    bool stopped = false;  // under records_lock: the network has shut down; records are dropped
    std::deque<std::unique_ptr<IHandle>> records;  // under records_lock
    std::atomic<std::size_t> count{0};  // read without a lock by the step check
    WebSocketProxies* owner;            // under records_lock; cleared when the component goes
  };

  // Delivers up to `maximum` + 1 records.
  void Handle(int maximum);
  static void Enqueue(std::unique_ptr<IHandle> record);
  template <class Handle, class... Payload>
  static void Post(std::shared_ptr<WebSocket> webSocket, SocketPtr sender, Payload&&... payload);
  // The live pump's queue, else null.
  static std::shared_ptr<EventQueue> LiveQueue();

  const std::shared_ptr<EventQueue> eventData;
  std::vector<std::unique_ptr<IHandle>> spent_;  // main thread: records the drain under way took out
  int stepMaximum_ = 10;                         // Handle(10): 11 records per step

  // The pump, reached through its queue. Read from the library's threads, so
  // neither of these is a plain field.
  static SharedSlot<std::shared_ptr<EventQueue>> Instance;
  static std::atomic<std::thread::id> MainThreadId;
};
