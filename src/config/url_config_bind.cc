// Script bindings of URLConfig.
#include "platform/script/bind.h"
#include "src/config/url_config.h"

namespace {

const script::Registration kUrlConfig([] {
  script::Class<URLConfig>("URLConfig")
      // A copy: scripts cannot change the compiled-in endpoints.
      .StaticProperty("ips", [] { return std::vector<std::string>(URLConfig::ips.begin(), URLConfig::ips.end()); })
      .Constant("socketUsed", URLConfig::socketUsed)
      .Constant("CCDUsed", URLConfig::CCDUsed)
      .StaticField("remoteVersion", &URLConfig::remoteVersion)
      .StaticField("remoteLoadPath", &URLConfig::remoteLoadPath);
});

}  // namespace
