#pragma once
// The PC's network adapters as discovery sees them: one IPv4 address of one
// interface per entry, with the facts that decide where requests go.
//
// ListAdapters() asks the system (getifaddrs on POSIX, GetAdaptersAddresses
// on Windows); everything else here is plain rules on the list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::config {

struct NetworkAdapter {
    std::string name;           // UTF-8: "eth0"; on Windows the adapter's friendly name
    std::uint32_t index = 0;    // the system's interface index
    std::uint32_t address = 0;  // IPv4, host byte order
    std::uint32_t mask = 0;     // host byte order
    bool up = false;            // administratively up and with a working link
    bool broadcast = false;     // the link carries broadcasts
    bool loopback = false;

    bool operator==(const NetworkAdapter&) const = default;
};

// Every IPv4 address of every interface, in the system's order. Throws
// SocketError when the system cannot list them.
std::vector<NetworkAdapter> ListAdapters();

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

// "192.168.0.10" (groups may carry blanks around their digits, as the
// dialog's masked fields store them) to host byte order; nullopt when it is
// no address.
std::optional<std::uint32_t> ParseDotted(std::string_view text);
std::string Dotted(std::uint32_t address);

// "192.168.10.1/24"; the prefix is left out for a mask that is not one.
std::string AdapterAddressText(const NetworkAdapter& adapter);
// "eth0 192.168.10.1/24".
std::string AdapterText(const NetworkAdapter& adapter);

}  // namespace orvalis::config
