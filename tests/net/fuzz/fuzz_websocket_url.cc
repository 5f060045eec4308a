// Fuzzes WebSocket URL parsing: a URL that parses is rebuilt from its parts
// (scheme, Host header, target) and must parse to the same parts again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/websocket/url.h"
#include "tests/fuzz_check.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  websocket::Url url;
  try {
    url = websocket::ParseUrl(text);
  } catch (const websocket::UrlError&) {
    return 0;
  }
  Check(!url.host.empty() && !url.port.empty() && url.port.size() <= 5);
  Check(url.port.find_first_not_of("0123456789") == std::string::npos && url.port.front() != '0');
  Check(!url.target.empty() && url.target.front() == '/' && url.target.find('#') == std::string::npos);

  const std::string rebuilt = (url.secure ? "wss://" : "ws://") + url.HostHeader() + url.target;
  const websocket::Url again = websocket::ParseUrl(rebuilt);  // throws (and so fails) when it does not parse
  Check(again.secure == url.secure && again.host == url.host && again.ipv6 == url.ipv6 && again.port == url.port &&
        again.target == url.target);
  return 0;
}
