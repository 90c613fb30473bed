// The card's network adapter, as IP Helper (platform/iphlp) lists it while the card is
// plugged in: the interface (described by the configured adapter text), its DHCP lease
// (address and DNS servers) and, while the driver reports GPRS connected, its default route.
//
// The lease follows the driver: a renew made while the driver reports state 1 (connected)
// takes the address of the driver's IP query and the DNS servers (the static ones of the
// last GPRS connect when it asked for them, else the knob's); a release, a disconnect, a new
// connect, a reset or a pull ends it. The default route starts at metric 1 with each
// connection; SetIpForwardEntry changes it.
//
// Knobs and lease are a card service: read and change them with the card's Lock() held.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Card;

// The adapter text the manager looks for by default (its string 1165).
inline constexpr const char* kAdapterDescription = "Quillon Wireless WAN Adapter";
inline constexpr uint32_t kAdapterIndex = 0x01000003;
inline constexpr const char* kAdapterGuid = "{5A0C41E2-7D3B-4F86-9C15-2B40E0D1A7C3}";
inline constexpr uint32_t kAdapterSpeed = 115200;

using Ipv4Octets = std::array<uint8_t, 4>;

struct NetAdapterState {
  // Knobs.
  std::string description = kAdapterDescription;
  bool withholdAddress = false;  // renews get no lease: the connection stays at "checking IP"
  Ipv4Octets mask = {255, 255, 255, 255};
  std::vector<Ipv4Octets> dnsServers = {{10, 11, 12, 13}, {10, 11, 12, 14}};

  // The lease (changed by renew, release and the driver's state).
  bool leased = false;
  Ipv4Octets leaseAddress = {};
  std::vector<Ipv4Octets> leaseDns;
  int leaseConnection = -1;  // DriverState::connects when it was taken
  int renews = 0;
  int releases = 0;

  // The default route of the current connection.
  uint32_t routeMetric = 1;
  int routeConnection = -1;
};

// The card's adapter state (a card service).
NetAdapterState& NetAdapter(Card& card);

// Makes IP Helper list `card`'s adapter; null removes it (and waits for calls in progress).
// InstallCard and ScopedCard call it for the card they install.
void InstallNetAdapter(Card* card);

}  // namespace sim
