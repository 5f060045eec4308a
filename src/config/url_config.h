#pragma once
// URLConfig: the game-server endpoints and content settings compiled into
// this build. Main thread: the two settable texts are plain values that
// scripts replace for the rest of the process (nothing is persisted, and a
// restart of the script side keeps them).

#include <array>
#include <string>

class URLConfig {
 public:
  URLConfig() = delete;

  // "<IPv4>:<port>" then "<DNS name>:<port>".
  static const std::array<std::string, 2> ips;
  static constexpr bool socketUsed = true;
  static constexpr bool CCDUsed = true;
  static std::string remoteVersion;
  static std::string remoteLoadPath;  // "http://error_path" until scripts set it
};
