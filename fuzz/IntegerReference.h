#pragma once
// A reference model of the integer text rules shared by both programs, for
// the fuzzers to compare against.

#include <cstdint>
#include <optional>
#include <regex>
#include <string>

// Written from the rules, not from the conversion: a regular expression for
// the shape, then the digits read by the standard library.
inline std::optional<std::int32_t> ReferenceInteger(const std::string& original) {
    const std::string text = original.substr(0, original.find('\0'));
    static const std::regex hex("^ *([+-]?)(\\$|x|X|0x|0X)([0-9A-Fa-f]+)$");
    static const std::regex dec("^ *([+-]?)([0-9]+)$");
    std::smatch m;
    if (std::regex_match(text, m, hex)) {
        std::string digits = m[3].str();
        digits.erase(0, digits.find_first_not_of('0'));
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t v = digits.empty() ? 0u : static_cast<std::uint32_t>(std::stoull(digits, nullptr, 16));
        if (m[1] == "-") v = 0u - v;
        return static_cast<std::int32_t>(v);
    }
    if (std::regex_match(text, m, dec)) {
        std::string digits = m[2].str();
        digits.erase(0, digits.find_first_not_of('0'));
        if (digits.size() > 10) return std::nullopt;
        long long v = digits.empty() ? 0 : std::stoll(digits);
        if (m[1] == "-") v = -v;
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    return std::nullopt;
}
