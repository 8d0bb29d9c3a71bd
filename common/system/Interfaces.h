#pragma once
// The PC's network interfaces as the system lists them: one entry per IPv4
// address of an interface (getifaddrs on POSIX, GetAdaptersAddresses on
// Windows).

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::system {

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

// Every IPv4 address of every interface, in the system's order; 0, or the
// system's error number (then `adapters` is empty).
int ListInterfaces(std::vector<NetworkAdapter>& adapters);

}  // namespace orvalis::system
