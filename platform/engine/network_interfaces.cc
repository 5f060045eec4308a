#include "platform/engine/network_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace engine {

std::vector<NetworkInterface> SystemNetworkInterfaces() {
  ifaddrs* raw = nullptr;
  if (::getifaddrs(&raw) != 0) throw std::system_error(errno, std::generic_category(), "getifaddrs");
  std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> list(raw, ::freeifaddrs);

  std::vector<NetworkInterface> out;
  auto slot = [&out](const char* name) -> NetworkInterface& {
    for (auto& i : out) {
      if (i.name == name) return i;
    }
    out.push_back({name, {}});
    return out.back();
  };
  for (const ifaddrs* a = raw; a; a = a->ifa_next) {
    NetworkInterface& iface = slot(a->ifa_name ? a->ifa_name : "");
    if (!a->ifa_addr) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (a->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
        iface.unicastAddresses.push_back({AddressFamily::IPv4, text});
      }
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      if (::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text)) {
        iface.unicastAddresses.push_back({AddressFamily::IPv6, text});
      }
    }
  }
  return out;
}

}  // namespace engine
