#pragma once
// Connection states with the numbers the WebSocket API gives them.

#include <cstdint>

namespace websocket {

enum class ReadyState : std::uint16_t { kConnecting = 0, kOpen = 1, kClosing = 2, kClosed = 3 };

// Close codes the socket reports itself (RFC 6455, section 7.4.1).
inline constexpr std::uint16_t kCloseNoStatus = 1005;   // the peer's close frame carried no code
inline constexpr std::uint16_t kCloseAbnormal = 1006;   // the connection ended without a close frame

}  // namespace websocket
