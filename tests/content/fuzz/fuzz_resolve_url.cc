// Fuzzes relative references: the input is a base URL, a newline and a
// reference. A result resolved as a reference of its own has no dot
// segments left, so resolving it once more gives it back; a result that
// parses as an http URL parses again from its own parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/websocket/url.h"
#include "tests/fuzz_check.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos) return 0;
  const std::string base = text.substr(0, newline);
  const std::string ref = text.substr(newline + 1);
  if (!websocket::HasScheme(base)) return 0;  // the base of a resolution is absolute
  const std::string resolved = websocket::ResolveUrl(base, ref);
  Check(websocket::HasScheme(resolved));
  const std::string once = websocket::ResolveUrl(base, resolved);
  Check(websocket::ResolveUrl(base, once) == once);
  websocket::Url url;
  try {
    url = websocket::ParseUrl(resolved, websocket::kHttpUrl);
  } catch (const websocket::UrlError&) {
    return 0;
  }
  const std::string rebuilt = (url.secure ? "https://" : "http://") + url.HostHeader() + url.target;
  const websocket::Url again = websocket::ParseUrl(rebuilt, websocket::kHttpUrl);
  Check(again.secure == url.secure && again.host == url.host && again.port == url.port && again.target == url.target);
  return 0;
}
