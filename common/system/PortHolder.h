#pragma once
// Which program holds a local UDP or TCP port, as far as the system tells it: the
// name of the process that has a socket bound to it (/proc on Linux, the
// owner of the UDP table entry on Windows).

#include <cstdint>
#include <string>

namespace orvalis::system {

// The process name ("orvalis", "OrvalisConfig.exe") of a program that has a
// UDP socket bound to this port on any IPv4 address; empty when the system
// does not say (another user's process, no such socket, no permission).
std::string UdpPortHolder(std::uint16_t port);
// The same for a program that listens on this TCP port.
std::string TcpPortHolder(std::uint16_t port);

}  // namespace orvalis::system
