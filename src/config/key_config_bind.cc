// Script bindings of KeyConfig.
#include "platform/script/bind.h"
#include "src/config/key_config.h"

namespace {

const script::Registration kKeyConfig([] {
  script::Class<KeyConfig>("KeyConfig")
      .Constant("RSAPublicKey", KeyConfig::RSAPublicKey)
      .Constant("RSAKeyLength", KeyConfig::RSAKeyLength);
});

}  // namespace
