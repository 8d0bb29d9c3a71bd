/*
 * Converts between Windows-1252 bytes and QString through one 32-entry table, and renders log
 * entries for display. Decoding indexes the table by byte and encoding searches it for the
 * character, so a decoded byte encodes back to itself. LogText decodes first and then replaces the
 * characters that would not show.
 */
#include "platform/Text1252.h"

#include <algorithm>
#include <array>

namespace orvalis::manager {

namespace {

// The characters of the bytes 0x80-0x9F; the undefined ones stand for
// themselves. Every other byte is the Latin-1 character of its number.
constexpr std::array<char16_t, 32> kBytes80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

QString FromWindows1252(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        *out++ = QChar(byte >= 0x80 && byte <= 0x9F ? kBytes80To9F[byte - 0x80] : char16_t{byte});
    }
    return text;
}

std::string ToWindows1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These two ranges equal their byte number; the rest is looked up. U+20AC is found at
        // index 0 and becomes 0x80, while U+0080 is not in the table and becomes "?".
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
            continue;
        }
        const auto* found = std::find(kBytes80To9F.begin(), kBytes80To9F.end(), u);
        bytes += found == kBytes80To9F.end() ? '?' : static_cast<char>(0x80 + (found - kBytes80To9F.begin()));
    }
    return bytes;
}

QString LogText(std::string_view entry) {
    const QString decoded = FromWindows1252(entry);
    QString shown;
    shown.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const char16_t c = decoded[i].unicode();
        // The bound check comes first so that a CR at the very end is not compared with a
        // character past it. In CR CR LF the first CR gets its picture and the other two make one
        // break.
        if (c == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') {
            shown += u'\n';
            ++i;
        } else if (c == u'\n') {
            shown += u'\n';
        } else if (c < 0x20) {
            shown += QChar(char16_t(0x2400 + c));
        } else if (c == 0x7F) {
            shown += QChar(char16_t(0x2421));
        } else if (c >= 0x80 && c <= 0x9F) {
            // After decoding, only the undefined bytes are left in this range; 0x80, for one, is
            // already U+20AC.
            shown += QStringLiteral("<%1>").arg(int(c), 2, 16, QChar(u'0')).toUpper();
        } else {
            shown += QChar(c);
        }
    }
    return shown;
}

} // namespace orvalis::manager
