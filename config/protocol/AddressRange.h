#pragma once
// What a search by address covers: one address ("10.1.0.23"), a range
// ("10.1.0.10-10.1.0.60") or a subnet ("10.1.0.0/24"), as the operator types
// it. Blanks around the text and around "-" and "/" are allowed. A subnet
// typed with its host part set ("10.1.0.23/24") stands for its subnet.
//
// To every address of an address or a range the request goes by unicast; a
// subnet's hosts get it by unicast and its broadcast address (from the given
// mask) as a directed broadcast. A /31 has two hosts and no broadcast
// address, a /32 the one host.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::config {

// The most addresses one search covers, every range and subnet of it
// counted whole.
inline constexpr std::uint64_t kMostSearchAddresses = 4096;

struct AddressRange {
    std::uint32_t first = 0;  // host byte order, inclusive
    std::uint32_t last = 0;
    int prefix = -1;           // a subnet's prefix length; -1 for an address or a range
    bool hostPartSet = false;  // a subnet typed with its host part set

    bool IsSubnet() const { return prefix >= 0; }
    // How many addresses it covers.
    std::uint64_t Count() const { return std::uint64_t(last) - first + 1; }
    // The addresses the request goes to by unicast, in order.
    std::vector<std::uint32_t> Hosts() const;
    // A subnet's broadcast address; none for /31, /32, an address or a range.
    std::optional<std::uint32_t> DirectedBroadcast() const;
    // As it would be typed: "10.1.0.23", "10.1.0.10-10.1.0.60", "10.1.0.0/24".
    std::string Text() const;

    bool operator==(const AddressRange&) const = default;
};

enum class RangeProblem {
    None,
    Empty,         // nothing typed
    NotAnAddress,  // `part` is no dotted IPv4 address
    BadPrefix,     // `part` is no prefix length from 0 to 32
    Backwards,     // a range whose end comes before its start
    Broadcast,     // 255.255.255.255: the plain search's own address
    Unusable,      // covers 0.x.x.x, multicast or reserved addresses
    TooMany,       // more than kMostSearchAddresses; `count` says how many
};

struct RangeParse {
    std::vector<AddressRange> ranges;
    RangeProblem problem = RangeProblem::None;
    std::string part;         // the piece of text the problem is in
    std::uint64_t count = 0;  // TooMany: the addresses asked for

    bool Ok() const { return problem == RangeProblem::None; }
};

// One address, range or subnet.
RangeParse ParseAddressRange(std::string_view text);
// Several, each one a text of its own or several in one text separated by
// "," or ";"; together at most kMostSearchAddresses addresses.
RangeParse ParseAddressRanges(const std::vector<std::string>& texts);

// Every host address of the ranges, each once, in the order given.
std::vector<std::uint32_t> SearchHosts(const std::vector<AddressRange>& ranges);

}  // namespace orvalis::config
