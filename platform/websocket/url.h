#pragma once
// URL parsing for every layer that connects somewhere: ws:// and wss:// URLs
// as the WebSocket standard defines them, http:// and https:// URLs for
// content, split into what a connect path needs; and relative references
// resolved against a base URL by RFC 3986's rules.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace websocket {

// A URL the caller refuses. The message says what is wrong with it.
class UrlError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A scheme a parse accepts, with its default port.
struct UrlScheme {
  std::string_view name;  // lowercase
  bool secure;
  std::string_view default_port;
};

// What a parse accepts, and how its messages name such a URL.
struct UrlSyntax {
  std::string_view what;  // "WebSocket URL"
  std::span<const UrlScheme> schemes;
  bool fragments;  // accepted and dropped (they never reach a server), rather than refused
};

// ws and wss; a fragment is refused, as WebSocket URLs never carry one.
extern const UrlSyntax kWebSocketUrl;
// http and https; a fragment is dropped.
extern const UrlSyntax kHttpUrl;

struct Url {
  bool secure = false;        // wss, https
  std::string host;           // without the brackets of an IPv6 literal
  bool ipv6 = false;          // host is an IPv6 literal
  std::string port;           // always set; the scheme's default when the URL names none
  std::string default_port;   // the scheme's
  std::string target;         // path and query; "/" when the URL has no path

  // The Host header value: the host, bracketed when IPv6, with the port
  // only when it is not the scheme's default.
  [[nodiscard]] std::string HostHeader() const;
};

// Parses `text`; the scheme is matched without regard to case. Throws
// UrlError for anything that is not a valid URL of the syntax, including
// URLs with user information, whose credentials the client never sends.
[[nodiscard]] Url ParseUrl(std::string_view text, const UrlSyntax& syntax = kWebSocketUrl);

// Whether `text` starts with a scheme (RFC 3986: a letter, then letters,
// digits, '+', '-' or '.', then ':').
[[nodiscard]] bool HasScheme(std::string_view text);

// The reference `ref` resolved against the absolute URL `base` (RFC 3986,
// section 5.2: a reference with a scheme stands alone, one with an
// authority keeps only the base's scheme, a path merges with the base's
// directory, and dot segments are removed). The result is not checked
// beyond that; parse it with ParseUrl.
[[nodiscard]] std::string ResolveUrl(std::string_view base, std::string_view ref);

}  // namespace websocket
