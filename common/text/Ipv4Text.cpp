#include "text/Ipv4Text.h"

#include <bit>

namespace orvalis::text {

namespace {

std::optional<std::uint32_t> Refused(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> ParseIpv4(std::string_view text, Ipv4Form form, std::string* why) {
    const std::string notDotted = "not four groups of digits joined by '.'";
    std::uint32_t address = 0;
    for (int group = 0; group < 4; ++group) {
        const std::size_t dot = text.find('.');
        if ((dot == std::string_view::npos) != (group == 3)) return Refused(why, notDotted);
        std::string_view part = text.substr(0, dot);
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
        if (form == Ipv4Form::Masked) {
            while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
            while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        }
        if (part.empty() || part.size() > 3) return Refused(why, notDotted);
        unsigned value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return Refused(why, notDotted);
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value > 255) return Refused(why, "group " + std::string(part) + " is above 255");
        if (form == Ipv4Form::Typed && part.size() > 1 && part.front() == '0')
            return Refused(why, "group " + std::string(part) + " has a leading zero, which other tools read as octal");
        address = (address << 8) | value;
    }
    return address;
}

bool IsDottedDigits(std::string_view text) {
    int dots = 0;
    char before = '.';
    for (char c : text) {
        if (c == '.') {
            if (before == '.') return false;
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
        before = c;
    }
    return dots == 3 && before != '.';
}

std::string Ipv4Text(std::uint32_t address) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty()) text += '.';
        text += std::to_string((address >> shift) & 0xFFu);
    }
    return text;
}

bool IsContiguousMask(std::uint32_t mask) { return (~mask & (~mask + 1)) == 0; }

int PrefixLength(std::uint32_t mask) { return std::countl_one(mask); }

}  // namespace orvalis::text
