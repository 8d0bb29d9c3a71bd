#include "orvalis/OptionValues.h"

#include "orvalis/MessageValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "text/Ipv4Text.h"

namespace orvalis::cli {

namespace {

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Decimal digits only, at most `digits` of them, at most `max`; else -1.
long Decimal(const std::string& text, std::size_t digits, long max) {
    if (!AllDigits(text) || text.size() > digits) return -1;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value <= max ? value : -1;
}

// The address typed, or a refusal that says why.
std::uint32_t Address(const std::string& where, const std::string& text, const std::string& what) {
    std::string why;
    const std::optional<std::uint32_t> address = text::ParseIpv4(text, text::Ipv4Form::Typed, &why);
    if (!address) Refuse(where, text, what + ": " + why);
    return *address;
}

}  // namespace

void Refuse(const std::string& where, const std::string& value, const std::string& what) {
    throw UsageError(where + ": '" + MessageValue(value) + "' is not " + what);
}

std::string ParseMac(const std::string& where, const std::string& text) {
    // Twelve digits alone, six pairs joined by ':' or by '-' (not both), or
    // three groups of four joined by '.' (as switches print them).
    std::string digits;
    bool ok = false;
    if (text.size() == 12) {
        digits = text;
        ok = true;
    } else if (text.size() == 14) {
        ok = text[4] == '.' && text[9] == '.';
        for (std::size_t k = 0; k < text.size() && ok; ++k)
            if (k % 5 != 4) digits.push_back(text[k]);
    } else if (text.size() == 17) {
        const char separator = text[2];
        ok = separator == ':' || separator == '-';
        for (std::size_t k = 0; k < text.size() && ok; ++k) {
            if (k % 3 == 2)
                ok = text[k] == separator;
            else
                digits.push_back(text[k]);
        }
    }
    ok = ok && std::all_of(digits.begin(), digits.end(), IsHex);
    if (!ok)
        Refuse(where, text,
               "a MAC address (six pairs of hexadecimal digits, joined by ':' or '-' or not joined, or "
               "three groups of four joined by '.')");
    std::string mac;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k && k % 2 == 0) mac.push_back(':');
        const char c = digits[k];
        mac.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return mac;
}

std::string ParseDotted(const std::string& where, const std::string& text) {
    return text::Ipv4Text(Address(where, text, "a dotted address of four groups 0-255"));
}

std::string ParseNetmask(const std::string& where, const std::string& text) {
    const std::uint32_t bits = Address(where, text, "a valid netmask (a dotted address of four groups 0-255)");
    if (bits == 0 || !text::IsContiguousMask(bits))
        Refuse(where, text, "a valid netmask (ones from the top, then zeros, such as 255.255.255.0)");
    return text::Ipv4Text(bits);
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
    Refuse(where, text, "an operation mode (server or client)");
}

std::string ParseOnOff(const std::string& where, const std::string& text) {
    if (text == "on" || text == "true" || text == "1- Habilitado") return "1";
    if (text == "off" || text == "false" || text == "0- Desabilitado") return "0";
    Refuse(where, text, "on or off");
}

std::string ParseMinutes(const std::string& where, const std::string& text) {
    const long minutes = Decimal(text, 2, 99);
    if (minutes < 0) Refuse(where, text, "a number of minutes 0-99");
    return std::to_string(minutes);
}

std::chrono::milliseconds ParseSeconds(const std::string& where, const std::string& text) {
    // Digits, optionally a point and more digits; nothing else.
    const auto point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    const bool ok = !text.empty() && (whole.empty() || AllDigits(whole)) &&
                    (point == std::string::npos || AllDigits(fraction)) && whole.size() <= 6;
    const double seconds = ok ? std::strtod(text.c_str(), nullptr) : 0.0;
    if (!ok || seconds <= 0.0) Refuse(where, text, "a number of seconds greater than 0");
    return std::chrono::milliseconds(std::max(1LL, static_cast<long long>(std::llround(seconds * 1000.0))));
}

int ParseCount(const std::string& where, const std::string& text) {
    const long n = Decimal(text, 4, 1000);
    if (n < 1) Refuse(where, text, "a count 1-1000");
    return static_cast<int>(n);
}

}  // namespace orvalis::cli
