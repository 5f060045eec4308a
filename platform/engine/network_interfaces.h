#pragma once
// Network-interface enumeration: interfaces in the order the OS lists them,
// each with its unicast addresses in order.

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class AddressFamily { IPv4, IPv6 };

struct UnicastAddress {
  AddressFamily family = AddressFamily::IPv4;
  std::string address;  // dotted (IPv4) or colon (IPv6) text
};

struct NetworkInterface {
  std::string name;
  std::vector<UnicastAddress> unicastAddresses;
};

// Source of the list; tests inject their own through EngineOptions.
using NetworkInterfaceSource = std::function<std::vector<NetworkInterface>()>;

// The OS's interfaces (getifaddrs). Throws std::system_error on failure.
std::vector<NetworkInterface> SystemNetworkInterfaces();

}  // namespace engine
