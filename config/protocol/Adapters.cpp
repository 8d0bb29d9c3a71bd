/*
 * Selects and describes network adapters, and converts IPv4 addresses between dotted text and
 * 32-bit numbers. A list comes from the system through ListAdapters or ListAdaptersOrNone, and the
 * other functions work on what they are given, without shared state. Addresses and masks are in
 * host byte order with the first group in the highest byte, which the shifts and subnet
 * comparisons depend on.
 */
#include "protocol/Adapters.h"

#include <algorithm>
#include <bit>

#include "protocol/UdpEndpoints.h"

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

std::optional<std::uint32_t> ParseDotted(std::string_view text) {
    std::uint32_t address = 0;
    for (int group = 0; group < 4; ++group) {
        const std::size_t dot = text.find('.');
        // The first three groups must be followed by a dot and the fourth must not: "1.2.3" fails
        // at its third group, "1.2.3.4.5" at its fourth.
        if ((dot == std::string_view::npos) != (group == 3)) return std::nullopt;
        std::string_view part = text.substr(0, dot);
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        // Three digits at most keep value within 999, so it cannot overflow. Leading zeros stay
        // decimal: "010" is 10.
        if (part.empty() || part.size() > 3) return std::nullopt;
        unsigned value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value > 255) return std::nullopt;
        address = (address << 8) | value;
    }
    return address;
}

std::string Dotted(std::uint32_t address) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty()) text += '.';
        text += std::to_string((address >> shift) & 0xFFu);
    }
    return text;
}

std::string AdapterAddressText(const NetworkAdapter& adapter) {
    std::string text = Dotted(adapter.address);
    const int ones = std::popcount(adapter.mask);
    // Rebuilds the mask from its count of ones and compares: 24 ones give 0xFFFFFF00, while
    // 0xFF00FF00 has 16 ones and differs from 0xFFFF0000. Zero ones are a case apart because
    // shifting a 32-bit value by 32 is undefined.
    const bool contiguous = adapter.mask == (ones == 0 ? 0u : ~std::uint32_t{0} << (32 - ones));
    if (contiguous) text += "/" + std::to_string(ones);
    return text;
}

std::string AdapterText(const NetworkAdapter& adapter) { return adapter.name + " " + AdapterAddressText(adapter); }

}  // namespace orvalis::config
