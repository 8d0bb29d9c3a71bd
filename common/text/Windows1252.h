#pragma once
// The Windows-1252 code page of the boards' 8-bit texts, without Qt (Qt for
// Windows is built without ICU and has no codec for it): Latin-1 plus the 27
// characters of 0x80-0x9F. The five bytes the code page leaves undefined
// (81, 8D, 8F, 90, 9D) stand for the C1 controls of the same number, so that
// every byte has a character and comes back from it. The one table of every
// program; the QString boundary on top of it is qtcore/QStringCodePage.h.

#include <array>
#include <string>
#include <string_view>

namespace orvalis::text {

namespace detail {
// The characters of the bytes 0x80-0x9F; the undefined ones stand for
// themselves. Every other byte is the Latin-1 character of its number.
inline constexpr std::array<char16_t, 32> kBytes80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};
}  // namespace detail

// The UTF-16 unit of a byte (inline: decoding a log runs it on every byte).
constexpr char16_t Character1252(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? detail::kBytes80To9F[byte - 0x80] : char16_t{byte};
}

// The byte of a UTF-16 unit; "?" for one the code page has no byte for (a
// surrogate among them: a character beyond U+FFFF gives one "?" per unit).
char Byte1252(char16_t unit);

// What opens a UTF-8 text file written for Windows' Notepad and spreadsheet
// tools, which without it read the file in the code page.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The bytes as UTF-8, each byte one character.
std::string Utf8From1252(std::string_view bytes);

}  // namespace orvalis::text
