// The name lookup, on either system's resolver.

#include "system/Ipv4.h"

#include "system/Error.h"
#include "system/shared/SocketAddress.h"
#include "text/Ipv4Text.h"

namespace orvalis::system {

LookupResult Resolve(const std::string& host) {
    if (text::IsDottedDigits(host)) {
        const std::optional<std::uint32_t> address = text::ParseIpv4(host);
        return address ? LookupResult{0, *address} : LookupResult{kHostNotFound, 0};
    }
    shared::StartSockets();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    LookupResult result;
    result.code = shared::LookupCode(::getaddrinfo(host.c_str(), nullptr, &hints, &found));
    if (result.code == 0) {
        result.address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
        ::freeaddrinfo(found);
    }
    return result;
}

}  // namespace orvalis::system
