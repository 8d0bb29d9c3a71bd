#include "protocol/AddressRange.h"

#include <set>

#include "text/Ipv4Text.h"

namespace orvalis::config {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::uint32_t Mask(int prefix) { return prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - prefix); }

// 0.x.x.x is "this network"; 224 and above multicast, reserved and the
// limited broadcast: none of them names a board.
bool Usable(std::uint32_t address) {
    const std::uint32_t top = address >> 24;
    return top != 0 && top < 224;
}

RangeParse Problem(RangeProblem problem, std::string_view part, std::uint64_t count = 0) {
    RangeParse p;
    p.problem = problem;
    p.part = std::string(part);
    p.count = count;
    return p;
}

}  // namespace

std::vector<std::uint32_t> AddressRange::Hosts() const {
    std::uint32_t from = first;
    std::uint32_t to = last;
    if (IsSubnet() && prefix < 31) {
        ++from;  // the subnet's own address
        --to;    // its broadcast address
    }
    std::vector<std::uint32_t> hosts;
    hosts.reserve(std::size_t(to - from) + 1);
    for (std::uint64_t a = from; a <= to; ++a) hosts.push_back(std::uint32_t(a));
    return hosts;
}

std::optional<std::uint32_t> AddressRange::DirectedBroadcast() const {
    if (!IsSubnet() || prefix >= 31) return std::nullopt;
    return last;
}

std::string AddressRange::Text() const {
    if (IsSubnet()) return text::Ipv4Text(first) + "/" + std::to_string(prefix);
    if (first == last) return text::Ipv4Text(first);
    return text::Ipv4Text(first) + "-" + text::Ipv4Text(last);
}

RangeParse ParseAddressRange(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return Problem(RangeProblem::Empty, text);
    AddressRange range;
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        const std::string_view base = Trimmed(text.substr(0, slash));
        const std::string_view length = Trimmed(text.substr(slash + 1));
        const auto address = text::ParseIpv4(base);
        if (!address) return Problem(RangeProblem::NotAnAddress, base);
        int prefix = 0;
        if (length.empty() || length.size() > 2) return Problem(RangeProblem::BadPrefix, length);
        for (char c : length) {
            if (c < '0' || c > '9') return Problem(RangeProblem::BadPrefix, length);
            prefix = prefix * 10 + (c - '0');
        }
        if (prefix > 32) return Problem(RangeProblem::BadPrefix, length);
        range.prefix = prefix;
        range.first = *address & Mask(prefix);
        range.hostPartSet = range.first != *address;
        range.last = range.first | ~Mask(prefix);
    } else if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        const std::string_view from = Trimmed(text.substr(0, dash));
        const std::string_view to = Trimmed(text.substr(dash + 1));
        const auto first = text::ParseIpv4(from);
        if (!first) return Problem(RangeProblem::NotAnAddress, from);
        const auto last = text::ParseIpv4(to);
        if (!last) return Problem(RangeProblem::NotAnAddress, to);
        if (*last < *first) return Problem(RangeProblem::Backwards, text);
        range.first = *first;
        range.last = *last;
    } else {
        const auto address = text::ParseIpv4(text);
        if (!address) return Problem(RangeProblem::NotAnAddress, text);
        if (*address == 0xFFFFFFFFu) return Problem(RangeProblem::Broadcast, text);
        range.first = range.last = *address;
    }
    if (!Usable(range.first) || !Usable(range.last)) return Problem(RangeProblem::Unusable, text);
    if (range.Count() > kMostSearchAddresses) return Problem(RangeProblem::TooMany, text, range.Count());
    RangeParse parsed;
    parsed.ranges.push_back(range);
    return parsed;
}

RangeParse ParseAddressRanges(const std::vector<std::string>& texts) {
    RangeParse all;
    std::uint64_t count = 0;
    for (const std::string& text : texts) {
        std::size_t start = 0;
        std::vector<std::string_view> pieces;
        const std::string_view whole(text);
        for (std::size_t k = 0; k <= whole.size(); ++k) {
            if (k == whole.size() || whole[k] == ',' || whole[k] == ';') {
                pieces.push_back(whole.substr(start, k - start));
                start = k + 1;
            }
        }
        for (std::string_view piece : pieces) {
            // A separator at the end or doubled adds nothing; a text of
            // blanks alone is still refused.
            if (Trimmed(piece).empty() && pieces.size() > 1) continue;
            RangeParse one = ParseAddressRange(piece);
            if (!one.Ok()) return one;
            count += one.ranges.front().Count();
            all.ranges.push_back(one.ranges.front());
        }
    }
    if (all.ranges.empty()) return Problem(RangeProblem::Empty, "");
    if (count > kMostSearchAddresses) {
        std::string joined;
        for (const std::string& t : texts) joined += (joined.empty() ? "" : ", ") + t;
        return Problem(RangeProblem::TooMany, joined, count);
    }
    return all;
}

std::vector<std::uint32_t> SearchHosts(const std::vector<AddressRange>& ranges) {
    std::vector<std::uint32_t> hosts;
    std::set<std::uint32_t> seen;
    for (const AddressRange& s : ranges)
        for (std::uint32_t a : s.Hosts())
            if (seen.insert(a).second) hosts.push_back(a);
    return hosts;
}

}  // namespace orvalis::config
