#include "src/config/static_members.h"

#include "src/config/ccd.h"
#include "src/config/key_config.h"
#include "src/config/url_config.h"

std::optional<std::string> LookupStaticText(std::string_view className, std::string_view memberName) {
  if (className == "URLConfig") {
    if (memberName == "remoteVersion") return URLConfig::remoteVersion;
    if (memberName == "remoteLoadPath") return URLConfig::remoteLoadPath;
  } else if (className == "KeyConfig") {
    if (memberName == "RSAPublicKey") return std::string(KeyConfig::RSAPublicKey);
  } else if (className == "CCD") {
    if (memberName == "cds_url") return CCD::cds_url;
  }
  return std::nullopt;
}
