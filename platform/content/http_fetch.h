#pragma once
// HTTP(S) GET over Beast on the WebSocket layer's I/O threads, with the same
// TLS verification (system trust store, peer and host-name checks).

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/websocket/url.h"

namespace content {

// An http or https URL, split by the one URL parser the WebSocket client
// uses too, and the text it was parsed from.
struct HttpUrl : websocket::Url {
  std::string text;
};

// True for text that starts with http:// or https:// (any case).
[[nodiscard]] bool IsHttpUrl(std::string_view text);
// Throws ContentError, with the parser's reason, for anything that is not
// a valid http or https URL.
[[nodiscard]] HttpUrl ParseHttpUrl(std::string_view text);

struct FetchOptions {
  // Longest time from the start to the last byte.
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
  // Test use only: a PEM certificate trusted beside the system store.
  std::string test_trust_anchor_pem;
  // Test use only: connect here ("127.0.0.1:8443") instead of to the URL's
  // host and port; the Host header and TLS name checks still use the URL's.
  std::string test_connect_to;
  // Test use only: when set, starting a fetch throws ContentError with it.
  std::string test_start_failure;
};

struct FetchResult {
  std::string body;
  std::string error;  // empty on success (status 200 and a whole body)
};

// Starts a GET of `url`; `done` runs once, on an I/O thread. A body longer
// than `max_bytes` fails the fetch. Throws only when the GET cannot start.
void Fetch(const HttpUrl& url, const FetchOptions& options, std::size_t max_bytes,
           std::function<void(FetchResult)> done);

}  // namespace content
