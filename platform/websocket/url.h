#pragma once
// WebSocket URL parsing: ws:// and wss:// URLs as the WebSocket standard
// defines them, split into what the connect path needs.

#include <stdexcept>
#include <string>
#include <string_view>

namespace websocket {

// A URL the socket refuses. The message says what is wrong with it.
class UrlError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct Url {
  bool secure = false;   // wss
  std::string host;      // without the brackets of an IPv6 literal
  bool ipv6 = false;     // host is an IPv6 literal
  std::string port;      // always set; 80 or 443 when the URL names none
  std::string target;    // path and query; "/" when the URL has no path

  // The Host header value: the host, bracketed when IPv6, with the port
  // only when it is not the scheme's default.
  [[nodiscard]] std::string HostHeader() const;
};

// Parses `text`; the scheme is matched without regard to case. Throws
// UrlError for anything that is not a valid ws/wss URL, including URLs
// with user information or a fragment, which WebSocket URLs never carry.
[[nodiscard]] Url ParseUrl(std::string_view text);

}  // namespace websocket
