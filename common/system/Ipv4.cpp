// Dotted addresses and the name lookup, on either system's resolver.

#include "system/Ipv4.h"

#include "system/shared/SocketAddress.h"

namespace orvalis::system {

std::optional<std::uint32_t> ParseIpv4(const std::string& dotted) {
    in_addr a{};
    if (::inet_pton(AF_INET, dotted.c_str(), &a) != 1) return std::nullopt;
    return ntohl(a.s_addr);
}

LookupResult Resolve(const std::string& host) {
    shared::StartSockets();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    LookupResult result;
    result.code = shared::LookupCode(::getaddrinfo(host.c_str(), nullptr, &hints, &found));
    // The list exists, and has to be freed, only after success. Its entries are IPv4 because the
    // hints ask for AF_INET, which makes the cast below valid.
    if (result.code == 0) {
        result.address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
        ::freeaddrinfo(found);
    }
    return result;
}

std::string DottedIpv4(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 255) + "." +
           std::to_string(address >> 8 & 255) + "." + std::to_string(address & 255);
}

}  // namespace orvalis::system
