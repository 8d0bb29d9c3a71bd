/*
 * Converts Windows-1252 bytes to UTF-16 units and back, and whole texts to UTF-8. Both directions
 * use kHigh, so each byte survives the round trip. Utf8From1252() sends every byte through
 * Character1252() and then AppendUtf8().
 */
#include "Texto1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvalis::config {

namespace {

// The characters of the bytes 0x80-0x9F; the undefined ones stand for
// themselves. Every other byte is the Latin-1 character of its number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Three bytes are the most a 16-bit unit needs: 0x20AC becomes E2 82 AC. Surrogates are not
// paired, and kHigh holds none.
void AppendUtf8(std::string& out, char16_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

char16_t Character1252(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : char16_t{byte}; }

char Byte1252(char16_t unit) {
    // Units 0x80-0x9F must go through the table: 0x81 is found there, while 0x80 is not and gives
    // "?".
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    const auto* found = std::find(kHigh.begin(), kHigh.end(), unit);
    if (found == kHigh.end()) return '?';
    return static_cast<char>(0x80 + (found - kHigh.begin()));
}

std::string Utf8From1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, Character1252(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace orvalis::config
