/*
 * Splits URL text into connect parts and resolves relative references. ParseUrl narrows string
 * views from left to right (scheme, fragment, authority, host and port, target) and copies them
 * into the Url; each check that fails leaves through Refuse, which throws. ResolveUrl is a
 * separate path: Split cuts base and reference into views, one branch picks which side supplies
 * each component, RemoveDotSegments tidies the path, and the pieces are joined again. The scheme
 * and syntax tables are constant, so calls share no mutable state.
 */
#include "platform/websocket/url.h"

#include <boost/asio/ip/address_v6.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <cctype>

namespace websocket {

namespace {

// Default ports are compared as text in HostHeader, so write them as std::to_string would, without
// leading zeros.
constexpr UrlScheme kWebSocketSchemes[] = {{"ws", false, "80"}, {"wss", true, "443"}};
constexpr UrlScheme kHttpSchemes[] = {{"http", false, "80"}, {"https", true, "443"}};

}  // namespace

// The span inside points at the static array above, which therefore has to outlive every use of
// the syntax.
const UrlSyntax kWebSocketUrl{"WebSocket URL", kWebSocketSchemes, false};
const UrlSyntax kHttpUrl{"URL", kHttpSchemes, true};

namespace {

[[noreturn]] void Refuse(const UrlSyntax& syntax, std::string_view text, std::string_view why) {
  std::string message = "invalid ";
  message.append(syntax.what);
  message += " '";
  message.append(text);
  message += "': ";
  message.append(why);
  throw UrlError(message);
}

bool IEquals(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal takes its length from a alone and would read past
  // a shorter b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative values, which a plain char
           // above 0x7F can be.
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
    // An escape needs two digits after the sign: "%4" gives i + 2 == size and is refused, while
    // "%41" passes and the index skips its digits.
    if (i + 2 >= s.size() || !IsHexDigit(s[i + 1]) || !IsHexDigit(s[i + 2])) return false;
    i += 2;
  }
  return true;
}

}  // namespace

std::string Url::HostHeader() const {
  std::string header = ipv6 ? "[" + host + "]" : host;
  // A Url filled in by hand may have no default_port; the secure flag then decides. With port
  // "8443" and host "::1" the result is "[::1]:8443"; with the scheme's own port it is "[::1]".
  const std::string_view scheme_port = default_port.empty() ? (secure ? "443" : "80") : std::string_view(default_port);
  if (port != scheme_port) header += ":" + port;
  return header;
}

Url ParseUrl(std::string_view text, const UrlSyntax& syntax) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Runs over the whole text before any splitting, so a line break is refused even inside a
    // fragment that would be dropped later.
    if (u <= 0x20 || u == 0x7f) Refuse(syntax, text, "contains a space or control character");
  }

  const std::size_t scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) Refuse(syntax, text, "no scheme");
  const std::string_view scheme = text.substr(0, scheme_end);
  Url url;
  const UrlScheme* known = nullptr;
  for (const auto& candidate : syntax.schemes) {
    if (IEquals(scheme, candidate.name)) known = &candidate;
  }
  if (known == nullptr) {
    std::string names;
    for (std::size_t i = 0; i < syntax.schemes.size(); ++i) {
      // Joins the accepted names for the message: two give "ws or wss", three would give "a, b or
      // c".
      names += (i == 0 ? "" : i + 1 == syntax.schemes.size() ? " or " : ", ");
      names.append(syntax.schemes[i].name);
    }
    Refuse(syntax, text, "the scheme must be " + names);
  }
  url.secure = known->secure;
  url.default_port = std::string(known->default_port);

  std::string_view rest = text.substr(scheme_end + 3);
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    if (!syntax.fragments) Refuse(syntax, text, "fragments are not allowed");
    rest = rest.substr(0, hash);
  }

  const std::size_t authority_end = rest.find_first_of("/?");
  const std::string_view authority = rest.substr(0, authority_end);
  const std::string_view path_and_query =
      authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  // Looks at the authority alone, so '@' stays legal in a path. Without this test "user:pw@h"
  // would be split at its colon and reported as a bad port.
  if (authority.find('@') != std::string_view::npos) Refuse(syntax, text, "user information is not allowed");

  std::string_view host;
  std::string_view port;
  bool has_port = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) Refuse(syntax, text, "unterminated IPv6 address");
    // For "[::1]:8443" close is 4, so the host is the three characters "::1" and the text after
    // the bracket is ":8443".
    host = authority.substr(1, close - 1);
    boost::system::error_code ec;
    boost::asio::ip::make_address_v6(std::string(host), ec);
    // The address parser accepts a zone suffix such as "%1", hence the separate test for '%'.
    if (ec || host.find('%') != std::string_view::npos) Refuse(syntax, text, "bad IPv6 address");
    url.ipv6 = true;
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') Refuse(syntax, text, "unexpected text after the IPv6 address");
      port = after.substr(1);
      has_port = true;
    }
  } else {
    // Splits at the first colon. Without one, substr(0, npos) takes the whole authority; a second
    // colon lands in the port and fails the digit test there.
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      has_port = true;
    }
    if (!std::all_of(host.begin(), host.end(), IsRegNameChar) || !HasValidPercentEscapes(host)) {
      Refuse(syntax, text, "bad host name");
    }
  }
  if (host.empty()) Refuse(syntax, text, "no host");

  if (has_port && !port.empty()) {
    // At most five digits reach std::stoi, so it cannot overflow or throw; "99999" gets through
    // here and fails the range test.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Refuse(syntax, text, "bad port");
    }
    const int value = std::stoi(std::string(port));
    if (value < 1 || value > 65535) Refuse(syntax, text, "port out of range");
    // Writing the number back drops leading zeros: "0443" becomes "443", which HostHeader can then
    // match against the default port.
    url.port = std::to_string(value);
  } else {
    url.port = url.default_port;
  }

  if (!std::all_of(path_and_query.begin(), path_and_query.end(), IsTargetChar)) {
    Refuse(syntax, text, "character not allowed in the path or query");
  }
  if (!HasValidPercentEscapes(path_and_query)) Refuse(syntax, text, "bad percent escape");
  url.host = std::string(host);
  if (path_and_query.empty()) {
    url.target = "/";
  } else if (path_and_query.front() == '?') {
    // A request target has to begin with '/', so "?x=1" becomes "/?x=1".
    url.target = "/" + std::string(path_and_query);
  } else {
    url.target = std::string(path_and_query);
  }
  return url;
}

bool HasScheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  // Everything before the first colon must be a scheme character: "a/b:c" has none because of its
  // slash, while "localhost:80" counts as having the scheme "localhost".
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

namespace {

// A URI reference split as RFC 3986 appendix B splits it.
struct Parts {
  // Views into the text given to Split, which must stay alive as long as the Parts.
  std::string_view scheme, authority, path, query, fragment;
  // The flags tell an absent component from an empty one: "p?" has a query of length zero, and its
  // '?' survives resolution.
  bool has_scheme = false, has_authority = false, has_query = false, has_fragment = false;
};

Parts Split(std::string_view text) {
  Parts p;
  // Order matters: a fragment may contain '?', and a query may contain ':' or '/', so both are cut
  // off before the scheme and authority are looked for.
  if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    p.has_fragment = true;
    p.fragment = text.substr(hash + 1);
    text = text.substr(0, hash);
  }
  if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
    p.has_query = true;
    p.query = text.substr(question + 1);
    text = text.substr(0, question);
  }
  if (HasScheme(text)) {
    const std::size_t colon = text.find(':');
    p.has_scheme = true;
    p.scheme = text.substr(0, colon);
    text = text.substr(colon + 1);
  }
  if (text.starts_with("//")) {
    p.has_authority = true;
    const std::size_t slash = text.find('/', 2);
    // In "//h/p" the slash is at 3, giving the one-character authority "h" and the path "/p".
    p.authority = text.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2);
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  p.path = text;
  return p;
}

// Section 5.2.4, step by step.
std::string RemoveDotSegments(std::string_view in) {
  // Cuts the output back to before its last slash: "/a/b" becomes "/a". Without a slash everything
  // goes, so surplus ".." segments stop at the root.
  const auto drop_last_segment = [](std::string& out) {
    const std::size_t last = out.rfind('/');
    out.erase(last == std::string::npos ? 0 : last);
  };
  std::string out;
  // Each pass shortens the input or ends it. "/a/b/../c" moves "/a" and "/b" to the output, then
  // "/../" drops "/b" and leaves "/c", for "/a/c".
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./") || in.starts_with("/./")) {
      // Removing two characters from "/./" leaves its second slash to start the next segment.
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      in.remove_prefix(3);
      drop_last_segment(out);
    } else if (in == "/..") {
      in = "/";
      drop_last_segment(out);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // The search starts at 1 to step over a leading slash, so at least one character is taken
      // and the loop advances.
      const std::size_t next = in.find('/', 1);
      const std::size_t take = next == std::string_view::npos ? in.size() : next;
      out.append(in.substr(0, take));
      in.remove_prefix(take);
    }
  }
  return out;
}

}  // namespace

std::string ResolveUrl(std::string_view base_text, std::string_view ref_text) {
  const Parts base = Split(base_text);
  const Parts ref = Split(ref_text);
  Parts target;
  std::string path;
  if (ref.has_scheme) {
    target = ref;
    path = RemoveDotSegments(ref.path);
  } else {
    target.has_scheme = base.has_scheme;
    target.scheme = base.scheme;
    if (ref.has_authority) {
      target.has_authority = true;
      target.authority = ref.authority;
      path = RemoveDotSegments(ref.path);
      target.has_query = ref.has_query;
      target.query = ref.query;
    } else {
      target.has_authority = base.has_authority;
      target.authority = base.authority;
      // An empty path means the same document: the base path is kept as it stands, and the base
      // query too unless the reference brings its own, so "#f" keeps it and "?y" replaces it.
      if (ref.path.empty()) {
        path = std::string(base.path);
        target.has_query = ref.has_query || base.has_query;
        target.query = ref.has_query ? ref.query : base.query;
      } else {
        if (ref.path.front() == '/') {
          path = RemoveDotSegments(ref.path);
        } else {
          // Section 5.2.3: merged with the base's directory.
          std::string merged;
          if (base.has_authority && base.path.empty()) {
            merged = "/" + std::string(ref.path);
          } else {
            const std::size_t slash = base.path.rfind('/');
            // Keeps the base path through its last slash: "/a/b" with "c" merges to "/a/c".
            merged = std::string(slash == std::string_view::npos ? std::string_view() : base.path.substr(0, slash + 1));
            merged.append(ref.path);
          }
          path = RemoveDotSegments(merged);
        }
        target.has_query = ref.has_query;
        target.query = ref.query;
      }
    }
    // The base's fragment is never inherited.
    target.has_fragment = ref.has_fragment;
    target.fragment = ref.fragment;
  }
  // Section 5.3.
  std::string out;
  if (target.has_scheme) out.append(target.scheme).append(":");
  if (target.has_authority) out.append("//").append(target.authority);
  out.append(path);
  if (target.has_query) out.append("?").append(target.query);
  if (target.has_fragment) out.append("#").append(target.fragment);
  return out;
}

}  // namespace websocket
