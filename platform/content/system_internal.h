#pragma once
// What the content system's files share: the main-thread mailbox, the file
// threads, the limits and the texts its messages show. Only the system's own
// sources include this.

#include <boost/asio/thread_pool.hpp>

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/content/system.h"

namespace content {

// Data fetched for a location (not a bundle) may be at most this long.
inline constexpr std::size_t kMaxDataBytes = std::size_t{256} << 20;

// Cache writes, file reads, hash checks and decoding, off the I/O and main
// threads: a few at once, as a load of many bundles reads them side by side.
inline boost::asio::thread_pool& FilePool() {
  static boost::asio::thread_pool pool(4);
  return pool;
}

struct System::Mailbox {
  std::mutex mu;
  bool closed = false;
  std::vector<std::function<void()>> items;
};

[[nodiscard]] inline std::string Shown(const Key& key) { return key.isText ? "'" + key.text + "'" : key.text; }

[[nodiscard]] inline std::string Shown(const std::vector<Key>& keys) {
  std::string out = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : "") + Shown(keys[i]);
  return out + "]";
}

}  // namespace content
