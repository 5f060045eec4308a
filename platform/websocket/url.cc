#include "platform/websocket/url.h"

#include <boost/asio/ip/address_v6.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <cctype>

namespace websocket {
namespace {

[[noreturn]] void Refuse(std::string_view text, std::string_view why) {
  std::string message = "invalid WebSocket URL '";
  message.append(text);
  message += "': ";
  message.append(why);
  throw UrlError(message);
}

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// RFC 3986 reg-name: unreserved, sub-delims and percent-encoded octets.
bool IsRegNameChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("-._~!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// Path and query characters allowed by RFC 3986 (pchar, "/" and "?").
bool IsTargetChar(char c) {
  return IsRegNameChar(c) || c == ':' || c == '@' || c == '/' || c == '?';
}

bool HasValidPercentEscapes(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (i + 2 >= s.size() || !IsHexDigit(s[i + 1]) || !IsHexDigit(s[i + 2])) return false;
    i += 2;
  }
  return true;
}

}  // namespace

std::string Url::HostHeader() const {
  std::string header = ipv6 ? "[" + host + "]" : host;
  const bool default_port = port == (secure ? "443" : "80");
  if (!default_port) header += ":" + port;
  return header;
}

Url ParseUrl(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) Refuse(text, "contains a space or control character");
  }

  const std::size_t scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) Refuse(text, "no scheme");
  const std::string_view scheme = text.substr(0, scheme_end);
  Url url;
  if (IEquals(scheme, "ws")) {
    url.secure = false;
  } else if (IEquals(scheme, "wss")) {
    url.secure = true;
  } else {
    Refuse(text, "the scheme must be ws or wss");
  }

  std::string_view rest = text.substr(scheme_end + 3);
  if (rest.find('#') != std::string_view::npos) Refuse(text, "fragments are not allowed");

  const std::size_t authority_end = rest.find_first_of("/?");
  const std::string_view authority = rest.substr(0, authority_end);
  const std::string_view path_and_query =
      authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  if (authority.find('@') != std::string_view::npos) Refuse(text, "user information is not allowed");

  std::string_view host;
  std::string_view port;
  bool has_port = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) Refuse(text, "unterminated IPv6 address");
    host = authority.substr(1, close - 1);
    boost::system::error_code ec;
    boost::asio::ip::make_address_v6(std::string(host), ec);
    if (ec || host.find('%') != std::string_view::npos) Refuse(text, "bad IPv6 address");
    url.ipv6 = true;
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') Refuse(text, "unexpected text after the IPv6 address");
      port = after.substr(1);
      has_port = true;
    }
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      has_port = true;
    }
    if (!std::all_of(host.begin(), host.end(), IsRegNameChar) || !HasValidPercentEscapes(host)) {
      Refuse(text, "bad host name");
    }
  }
  if (host.empty()) Refuse(text, "no host");

  if (has_port && !port.empty()) {
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Refuse(text, "bad port");
    }
    const int value = std::stoi(std::string(port));
    if (value < 1 || value > 65535) Refuse(text, "port out of range");
    url.port = std::to_string(value);
  } else {
    url.port = url.secure ? "443" : "80";
  }

  if (!std::all_of(path_and_query.begin(), path_and_query.end(), IsTargetChar)) {
    Refuse(text, "character not allowed in the path or query");
  }
  if (!HasValidPercentEscapes(path_and_query)) Refuse(text, "bad percent escape");
  url.host = std::string(host);
  if (path_and_query.empty()) {
    url.target = "/";
  } else if (path_and_query.front() == '?') {
    url.target = "/" + std::string(path_and_query);
  } else {
    url.target = std::string(path_and_query);
  }
  return url;
}

}  // namespace websocket
