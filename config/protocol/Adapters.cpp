#include "protocol/Adapters.h"

#include <algorithm>

#include "protocol/UdpEndpoints.h"
#include "text/Ipv4Text.h"

namespace orvalis::config {

std::vector<NetworkAdapter> ListAdapters() {
    std::vector<NetworkAdapter> adapters;
    if (const int error = system::ListInterfaces(adapters); error != 0) throw SocketError(SocketErrorText(error));
    return adapters;
}

std::vector<NetworkAdapter> ListAdaptersOrNone() {
    std::vector<NetworkAdapter> adapters;
    // Cleared on failure, so that a caller never works with a partly filled list.
    if (system::ListInterfaces(adapters) != 0) adapters.clear();
    return adapters;
}

std::vector<NetworkAdapter> BroadcastAdapters(const std::vector<NetworkAdapter>& all) {
    std::vector<NetworkAdapter> chosen;
    for (const NetworkAdapter& a : all) {
        if (!a.up || !a.broadcast || a.loopback) continue;
        // An interface with several addresses appears once per address; keeping the first entry
        // per index sends one broadcast on it, not several.
        const bool seen = std::any_of(chosen.begin(), chosen.end(), [&](const auto& c) { return c.index == a.index; });
        if (!seen) chosen.push_back(a);
    }
    return chosen;
}

std::optional<NetworkAdapter> FindAdapter(const std::vector<NetworkAdapter>& all, std::uint32_t index,
                                          std::uint32_t localAddress) {
    std::optional<NetworkAdapter> first;
    for (const NetworkAdapter& a : all) {
        if (a.index != index) continue;
        // A localAddress of 0 means unknown and skips the subnet test, so the first entry with the
        // index is returned.
        if (localAddress != 0 && InSubnet(localAddress, a)) return a;
        if (!first) first = a;
    }
    return first;
}

bool InSubnet(std::uint32_t address, const NetworkAdapter& adapter) {
    return (address & adapter.mask) == (adapter.address & adapter.mask);
}

std::string AdapterAddressText(const NetworkAdapter& adapter) {
    std::string text = text::Ipv4Text(adapter.address);
    if (text::IsContiguousMask(adapter.mask)) text += "/" + std::to_string(text::PrefixLength(adapter.mask));
    return text;
}

std::string AdapterText(const NetworkAdapter& adapter) { return adapter.name + " " + AdapterAddressText(adapter); }

}  // namespace orvalis::config
