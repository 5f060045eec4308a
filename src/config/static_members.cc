#include "src/config/static_members.h"

#include <cstdint>

#include "src/config/ccd.h"
#include "src/config/channel_config.h"
#include "src/config/key_config.h"
#include "src/config/url_config.h"

namespace {

std::string Truth(bool value) { return value ? "true" : "false"; }

std::string Decimal(ChannelConfig::Channel channel) { return std::to_string(static_cast<std::int32_t>(channel)); }

std::string Endpoints() {
  std::string out;
  for (const auto& endpoint : URLConfig::ips) out += (out.empty() ? "" : ",") + endpoint;
  return out;
}

struct Member {
  std::string_view className;
  std::string_view memberName;
  std::string (*read)();
};

// Read through functions, so a settable text is read at each lookup.
constexpr Member kMembers[] = {
    {"URLConfig", "ips", &Endpoints},
    {"URLConfig", "socketUsed", [] { return Truth(URLConfig::socketUsed); }},
    {"URLConfig", "remoteVersion", [] { return URLConfig::remoteVersion; }},
    {"URLConfig", "CCDUsed", [] { return Truth(URLConfig::CCDUsed); }},
    {"URLConfig", "remoteLoadPath", [] { return URLConfig::remoteLoadPath; }},
    {"KeyConfig", "RSAPublicKey", [] { return std::string(KeyConfig::RSAPublicKey); }},
    {"KeyConfig", "RSAKeyLength", [] { return std::to_string(KeyConfig::RSAKeyLength); }},
    {"ChannelConfig", "Env", [] { return Decimal(ChannelConfig::Env); }},
    {"ChannelConfig", "AntiAddiction", [] { return Decimal(ChannelConfig::AntiAddiction); }},
    {"ChannelConfig.Channel", "NONE", [] { return Decimal(ChannelConfig::Channel::NONE); }},
    {"ChannelConfig.Channel", "Veloro", [] { return Decimal(ChannelConfig::Channel::Veloro); }},
    {"ChannelConfig.Channel", "Mirsa", [] { return Decimal(ChannelConfig::Channel::Mirsa); }},
    {"CCD", "cds_url", [] { return CCD::cds_url; }},
};

}  // namespace

std::optional<std::string> LookupStaticText(std::string_view className, std::string_view memberName) {
  for (const auto& member : kMembers) {
    if (member.className == className && member.memberName == memberName) return member.read();
  }
  return std::nullopt;
}
