#include "src/config/url_config.h"

#include "src/config/config_values.h"

const std::array<std::string, 2> URLConfig::ips = {
    std::string(config_values::kServerIpv4) + ":" + config_values::kServerPort,
    std::string(config_values::kServerDns) + ":" + config_values::kServerPort};
std::string URLConfig::remoteVersion = config_values::kRemoteVersion;
std::string URLConfig::remoteLoadPath = "http://error_path";
