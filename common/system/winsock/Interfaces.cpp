// The interface list from GetAdaptersAddresses.

#include "system/Interfaces.h"

#include "system/winsock/Winsock.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

namespace orvalis::system {

namespace {

std::string Utf8(const wchar_t* text) { return text ? winsock::Narrow(text, -1, CP_UTF8) : std::string(); }

// A prefix of 24 shifts by 8 and gives 0xFFFFFF00. Lengths 0 and 32 are handled apart, since
// shifting 32 bits by 32 is undefined.
std::uint32_t MaskOfPrefix(unsigned length) {
    return length == 0 ? 0u : length >= 32 ? ~std::uint32_t{0} : ~std::uint32_t{0} << (32 - length);
}

}  // namespace

// Returns 0 or the system's error. The list is emptied first, so after an error it holds nothing
// from an earlier call.
int ListInterfaces(std::vector<NetworkAdapter>& adapters) {
    adapters.clear();
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    // Starts as the overflow code so that the loop is entered; each overflow also stores the
    // needed size in `size`, which the next attempt allocates.
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list may grow between the call that sizes it and the one that fills it.
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = ::GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                        reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    // No adapter with an IPv4 address is a success with an empty list.
    if (result == ERROR_NO_DATA) return 0;
    if (result != NO_ERROR) return static_cast<int>(result);

    for (auto* a = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr; a = a->Next) {
        const bool loopback = a->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
        // Point-to-point links (dial-up, tunnels) carry no broadcasts.
        const bool broadcast = !loopback && a->IfType != IF_TYPE_PPP && a->IfType != IF_TYPE_TUNNEL;
        // An adapter with two IPv4 addresses gives two entries with the same name and index; one
        // with none gives no entry.
        for (auto* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
            if (u->Address.lpSockaddr == nullptr || u->Address.lpSockaddr->sa_family != AF_INET) continue;
            NetworkAdapter n;
            n.name = Utf8(a->FriendlyName);
            n.index = a->IfIndex;
            // Kept in host byte order, to match the mask computed below.
            n.address = ntohl(reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr)->sin_addr.s_addr);
            n.mask = MaskOfPrefix(u->OnLinkPrefixLength);
            n.up = a->OperStatus == IfOperStatusUp;
            n.broadcast = broadcast;
            n.loopback = loopback;
            adapters.push_back(std::move(n));
        }
    }
    return 0;
}

}  // namespace orvalis::system
