#include "orvalis/Values.h"

#include "orvalis/MessageValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace orvalis::cli {

namespace {

bool AllDigits(const std::string& text) {
    // Refusing empty text is what rejects an address with a missing group, such as "1..2.3".
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Decimal digits only, at most `digits` of them, at most `max`; else -1.
long Decimal(const std::string& text, std::size_t digits, long max) {
    // The length is checked before the conversion, so strtol cannot overflow. Leading zeros count:
    // with five digits allowed, "00080" is 80 but "000080" is refused. A sign is no digit, so -1
    // can only mean failure.
    if (!AllDigits(text) || text.size() > digits) return -1;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value <= max ? value : -1;
}

std::vector<std::string> Parts(const std::string& text, char separator) {
    // Starts with one empty part, so back() is valid at once; "1..2" gives "1", "" and "2".
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// The four groups, or an empty vector when text is no dotted address.
std::vector<int> Groups(const std::string& text) {
    const auto parts = Parts(text, '.');
    if (parts.size() != 4) return {};
    std::vector<int> groups;
    for (const auto& p : parts) {
        // Read in base 10 even with leading zeros, so "010" is ten.
        const long g = Decimal(p, 3, 255);
        if (g < 0) return {};
        groups.push_back(static_cast<int>(g));
    }
    return groups;
}

// Needs exactly four groups; callers refuse an empty vector first.
std::string Joined(const std::vector<int>& groups) {
    return std::to_string(groups[0]) + "." + std::to_string(groups[1]) + "." + std::to_string(groups[2]) + "." +
           std::to_string(groups[3]);
}

}  // namespace

void Refuse(const std::string& where, const std::string& value, const std::string& what) {
    throw UsageError(where + ": '" + MessageValue(value) + "' is not " + what);
}

std::string ParseMac(const std::string& where, const std::string& text) {
    // Twelve digits alone, or six pairs joined by ':' or by '-' (not both).
    std::string digits;
    bool ok = false;
    if (text.size() == 12) {
        digits = text;
        ok = true;
    } else if (text.size() == 17) {
        // The third character sets the separator, and positions 2, 5, 8, 11 and 14 must all match
        // it. That leaves twelve characters as digits.
        const char separator = text[2];
        ok = separator == ':' || separator == '-';
        for (std::size_t k = 0; k < text.size() && ok; ++k) {
            if (k % 3 == 2)
                ok = text[k] == separator;
            else
                digits.push_back(text[k]);
        }
    }
    // Covers both forms: a separator in the wrong place ends up among the digits and fails here.
    ok = ok && std::all_of(digits.begin(), digits.end(), IsHex);
    if (!ok) Refuse(where, text, "a MAC address (six pairs of hexadecimal digits, joined by ':' or '-' or not joined)");
    std::string mac;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k && k % 2 == 0) mac.push_back(':');
        const char c = digits[k];
        mac.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return mac;
}

std::string ParseDotted(const std::string& where, const std::string& text) {
    const auto groups = Groups(text);
    if (groups.empty()) Refuse(where, text, "a dotted address of four groups 0-255");
    return Joined(groups);
}

std::string ParseNetmask(const std::string& where, const std::string& text) {
    const auto groups = Groups(text);
    if (groups.empty()) Refuse(where, text, "a valid netmask (a dotted address of four groups 0-255)");
    // Widened to unsigned before shifting, because 255 << 24 does not fit in a 32-bit int.
    const std::uint32_t bits = (static_cast<std::uint32_t>(groups[0]) << 24) |
                               (static_cast<std::uint32_t>(groups[1]) << 16) |
                               (static_cast<std::uint32_t>(groups[2]) << 8) | static_cast<std::uint32_t>(groups[3]);
    // Ones from the top and then zeros: the inverted mask plus one is a power of two.
    const std::uint32_t host = ~bits;
    if (bits == 0 || (host & (host + 1)) != 0)
        Refuse(where, text, "a valid netmask (ones from the top, then zeros, such as 255.255.255.0)");
    return Joined(groups);
}

std::string ParsePort(const std::string& where, const std::string& text) {
    const long port = Decimal(text, 5, 65535);
    if (port < 0) Refuse(where, text, "a port 0-65535");
    return std::to_string(port);
}

std::string ParseMode(const std::string& where, const std::string& text) {
    // The dialog's entry texts too, as OrvalisConfig's list export writes them.
    if (text == "server" || text == "0- Servidor") return "0";
    if (text == "client" || text == "1- Cliente") return "1";
    // Refuse does not return, so no value is needed after it.
    Refuse(where, text, "an operation mode (server or client)");
}

std::string ParseOnOff(const std::string& where, const std::string& text) {
    if (text == "on" || text == "true" || text == "1- Habilitado") return "1";
    if (text == "off" || text == "false" || text == "0- Desabilitado") return "0";
    Refuse(where, text, "on or off");
}

std::string ParseMinutes(const std::string& where, const std::string& text) {
    // "07" gives "7", but "007" is refused for its length.
    const long minutes = Decimal(text, 2, 99);
    if (minutes < 0) Refuse(where, text, "a number of minutes 0-99");
    return std::to_string(minutes);
}

std::chrono::milliseconds ParseSeconds(const std::string& where, const std::string& text) {
    // Digits, optionally a point and more digits; nothing else.
    const auto point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    // Accepts "3", "0.5" and ".5"; refuses "5.", "1e3" and "-1". Six whole digits at most keep the
    // milliseconds far inside the range of long long.
    const bool ok = !text.empty() && (whole.empty() || AllDigits(whole)) &&
                    (point == std::string::npos || AllDigits(fraction)) && whole.size() <= 6;
    const double seconds = ok ? std::strtod(text.c_str(), nullptr) : 0.0;
    if (!ok || seconds <= 0.0) Refuse(where, text, "a number of seconds greater than 0");
    // "1.5" gives 1500. "0.0001" would round to 0, so it is raised to 1 ms to keep the result
    // positive.
    return std::chrono::milliseconds(std::max(1LL, static_cast<long long>(std::llround(seconds * 1000.0))));
}

int ParseCount(const std::string& where, const std::string& text) {
    const long n = Decimal(text, 4, 1000);
    // Catches both 0 and the -1 of a failed conversion.
    if (n < 1) Refuse(where, text, "a count 1-1000");
    return static_cast<int>(n);
}

}  // namespace orvalis::cli
