// The interface list from getifaddrs.

#include "system/Interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>

namespace orvalis::system {

int ListInterfaces(std::vector<NetworkAdapter>& adapters) {
    // Cleared before the call that can fail, so that an error leaves the list empty.
    adapters.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return errno;
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        // An interface without an address has a null pointer here, and other families have entries
        // of their own. An interface with two IPv4 addresses passes twice and gives two adapters.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        NetworkAdapter a;
        a.name = i->ifa_name;
        // Gives 0 if the interface has gone since the list was taken.
        a.index = ::if_nametoindex(i->ifa_name);
        a.address = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        // The netmask can be missing; the mask then stays 0.
        if (i->ifa_netmask != nullptr)
            a.mask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
        // IFF_UP is the administrative state and IFF_RUNNING the working link: an enabled port
        // with its cable pulled has only the first and counts as down.
        a.up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        a.broadcast = (i->ifa_flags & IFF_BROADCAST) != 0;
        a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        adapters.push_back(std::move(a));
    }
    ::freeifaddrs(list);
    return 0;
}

}  // namespace orvalis::system
