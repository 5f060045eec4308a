#pragma once
// What tests ask of the stand-in SDK (tests/store/java) through the
// interop: the calls it recorded, and answers it makes on demand.

#include <cstdint>
#include <optional>
#include <string>

namespace store_test {

struct TarvolmStandIn {
  // Every call the SDK received since the last Reset, one a line.
  static std::string Calls();
  // Forgets listeners and calls; restores the default user.
  static void Reset();
  [[nodiscard]] static std::int32_t ListenerCount();
  // The listener of the n-th initSDK answers on the caller's thread (a null
  // message as null).
  static void Report(std::int32_t n, std::int32_t code, const std::optional<std::string>& msg);
  // ... from one Java thread of its own; returns when it has answered.
  static void ReportOffThread(std::int32_t n, std::int32_t code, const std::optional<std::string>& msg);
  // ... from `threads` Java threads at once, `times` answers each; returns
  // when all have answered.
  static void ReportFromThreads(std::int32_t n, std::int32_t threads, std::int32_t times);
  // What the next getUser returns; no userId: no user at all.
  static void SetUser(const std::optional<std::string>& userId, const std::optional<std::string>& nick,
                      const std::optional<std::string>& type, const std::optional<std::string>& accessToken);
  static void SetNoUser();
  // Whether the glue's current activity was finished.
  [[nodiscard]] static bool ActivityFinished();
};

}  // namespace store_test
