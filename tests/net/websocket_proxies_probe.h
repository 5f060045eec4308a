#pragma once
// Test hook into the socket pump: how many records wait, and lifting the
// per-step limit for measurements. Main thread.

#include <cstddef>
#include <functional>
#include <mutex>

#include "src/net/websocket_proxies.h"

class WebSocketProxiesProbe {
 public:
  // Records waiting in the live pump's queue (0 without one).
  static std::size_t Queued() {
    auto queue = WebSocket::WebSocketProxies::LiveQueue();
    return queue ? queue->count.load() : 0;
  }
  // Sets the live pump's per-step drain argument (records per step = n + 1).
  static void SetStepMaximum(int maximum) {
    auto queue = WebSocket::WebSocketProxies::LiveQueue();
    if (!queue) return;
    std::lock_guard lock(queue->records_lock);
    if (queue->owner) queue->owner->stepMaximum_ = maximum;
  }
  [[nodiscard]] static bool Exists() { return WebSocket::WebSocketProxies::LiveQueue() != nullptr; }
  // Reads the length of the pump live now without taking a lock, for loops
  // that wait on it; always 0 without one.
  static std::function<std::size_t()> QueueLength() {
    auto queue = WebSocket::WebSocketProxies::LiveQueue();
    if (!queue) return [] { return std::size_t{0}; };
    return [queue] { return queue->count.load(std::memory_order_acquire); };
  }
};
