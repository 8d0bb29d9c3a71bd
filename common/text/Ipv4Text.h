#pragma once
// IPv4 addresses as text: "192.168.0.10" to a number in host byte order and
// back, and the rules of a subnet mask.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis::text {

// How a text may write an address.
enum class Ipv4Form {
    // Typed by a person (a command line value, a host): four groups of one
    // to three digits 0-255 joined by ".", nothing else. A group with a
    // leading zero ("010") is refused: other tools read it as octal.
    Typed,
    // As the configuration dialog's masked fields hold it: each group may
    // carry blanks around its digits ("192.168.0  .10 ") and leading zeros
    // ("192.168.000.010"), read as decimal.
    Masked,
};

// The address, or nothing; `why` (when given) then receives the reason in a
// few words: "not four groups of digits joined by '.'", "group 256 is above
// 255" or "group 010 has a leading zero, which other tools read as octal".
std::optional<std::uint32_t> ParseIpv4(std::string_view text, Ipv4Form form = Ipv4Form::Typed,
                                       std::string* why = nullptr);

// Four groups of digits joined by "." (of any length: an address or not).
bool IsDottedDigits(std::string_view text);

// "192.168.0.10": four groups in decimal, no leading zeros.
std::string Ipv4Text(std::uint32_t address);

// Ones from the top, then zeros (255.255.255.0; 0.0.0.0 and
// 255.255.255.255 too).
bool IsContiguousMask(std::uint32_t mask);
// The number of ones at the top of `mask` (24 for 255.255.255.0).
int PrefixLength(std::uint32_t mask);

}  // namespace orvalis::text
