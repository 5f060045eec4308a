#include "src/config/channel_config.h"

bool ChannelConfig::Verify(Channel current, Channel target) {
  return (static_cast<std::int32_t>(target) & ~static_cast<std::int32_t>(current)) == 0;
}
