#pragma once
// ChannelConfig: the store channel of this build, as bit flags, and the
// channel test.

#include <cstdint>

class ChannelConfig {
 public:
  enum class Channel : std::int32_t { NONE = 0, Veloro = 1, Mirsa = 2 };

  static constexpr Channel Env = Channel::Mirsa;
  static constexpr Channel AntiAddiction = Channel::Mirsa;

  // True when every flag of `target` is also set in `current`.
  [[nodiscard]] static bool Verify(Channel current, Channel target);
};
