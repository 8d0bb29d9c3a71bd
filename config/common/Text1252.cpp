/*
 * Converts between Windows-1252 bytes and QString one unit at a time, so a text keeps its length
 * in both directions. Both use one table for 0x80-0x9F, by index when decoding and by search when
 * encoding.
 */
#include "Text1252.h"

#include <algorithm>
#include <array>

namespace orvalis::config {

namespace {

// The characters of the bytes 0x80-0x9F; the undefined ones stand for
// themselves. Every other byte is the Latin-1 character of its number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t character(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t{byte};
}

char byteOf(char16_t c) {
    // Units 0x80-0x9F must go through the search: 0x0081 is in the table and returns to byte 0x81,
    // while 0x0080 is not and gives "?".
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    const auto* found = std::find(kHighControls.begin(), kHighControls.end(), c);
    if (found == kHighControls.end()) return '?';
    return static_cast<char>(0x80 + (found - kHighControls.begin()));
}

}  // namespace

QString FromWindows1252(const std::string& bytes) {
    // The buffer may start uninitialized because the loop writes exactly one QChar for each byte.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) *out++ = QChar(character(static_cast<unsigned char>(b)));
    return text;
}

std::string ToWindows1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) bytes += byteOf(c.unicode());
    return bytes;
}

}  // namespace orvalis::config
