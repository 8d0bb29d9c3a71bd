#pragma once
// The PC's network adapters as discovery sees them: one IPv4 address of one
// interface per entry, with the facts that decide where requests go.
//
// ListAdapters() asks the system (common/system);
// everything else here is plain rules on the list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/Interfaces.h"

namespace orvalis::config {

using NetworkAdapter = system::NetworkAdapter;

// Every IPv4 address of every interface, in the system's order. Throws
// SocketError when the system cannot list them.
std::vector<NetworkAdapter> ListAdapters();
// The same, empty when the system cannot list them (then a broadcast goes
// where the routing picks, and no reply's adapter is known).
std::vector<NetworkAdapter> ListAdaptersOrNone();

// The adapters a broadcast goes out on one by one: those up and able to
// broadcast, loopback left out, one entry per interface (its first address).
// Empty when there is none: the caller then sends once and lets the routing
// pick the way, as on a PC whose only interface is loopback.
std::vector<NetworkAdapter> BroadcastAdapters(const std::vector<NetworkAdapter>& all);

// The adapter with that interface index; when the interface has several
// addresses, the one whose subnet holds localAddress, else its first.
std::optional<NetworkAdapter> FindAdapter(const std::vector<NetworkAdapter>& all, std::uint32_t index,
                                          std::uint32_t localAddress = 0);

// True when address lies in the adapter's subnet.
bool InSubnet(std::uint32_t address, const NetworkAdapter& adapter);

// "192.168.10.1/24"; the prefix is left out for a mask that is not one.
std::string AdapterAddressText(const NetworkAdapter& adapter);
// "eth0 192.168.10.1/24".
std::string AdapterText(const NetworkAdapter& adapter);

}  // namespace orvalis::config
