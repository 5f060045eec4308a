// Script bindings of ChannelConfig and its Channel flags.
#include "platform/script/bind.h"
#include "src/config/channel_config.h"

namespace {

const script::Registration kChannelConfig([] {
  using Channel = ChannelConfig::Channel;
  script::Class<ChannelConfig>("ChannelConfig")
      .Constructor(script::New<ChannelConfig>())
      .Constant("Env", ChannelConfig::Env)
      .Constant("AntiAddiction", ChannelConfig::AntiAddiction)
      .StaticMethod("Verify", &ChannelConfig::Verify);
  script::Enum<Channel>("ChannelConfig.Channel",
                        {{"NONE", Channel::NONE}, {"Veloro", Channel::Veloro}, {"Mirsa", Channel::Mirsa}});
});

}  // namespace
