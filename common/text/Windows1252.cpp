/*
 * Decodes Windows-1252 bytes to UTF-8 and encodes single UTF-16 units back to bytes. Both
 * directions use the header's one table, decoding by index and encoding by search, so they cannot
 * drift apart.
 */
#include "text/Windows1252.h"

#include <algorithm>

namespace orvalis::text {

namespace {

void AppendUtf8(std::string& out, char16_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Three bytes are the most a 16-bit unit needs: 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

char Byte1252(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    const auto& high = detail::kBytes80To9F;
    const auto* found = std::find(high.begin(), high.end(), unit);
    if (found == high.end()) return '?';
    // The position found is the byte's offset from 0x80: 0x2122 is at index 25, giving 0x99.
    return static_cast<char>(0x80 + (found - high.begin()));
}

std::string Utf8From1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, Character1252(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace orvalis::text
