/*
 * Turns log bytes into visible text: LogText decodes a whole entry and maps it character by
 * character, and LogGlyph serves single bytes from a table that LogText filled.
 */
#include "platform/LogText.h"

#include "qtcore/QStringCodePage.h"

#include <array>

namespace orvalis::manager {

QString LogText(std::string_view entry) {
    const QString decoded = app::FromWindows1252(entry);
    QString shown;
    shown.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const char16_t c = decoded[i].unicode();
        if (c == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') {
            shown += u'\n';
            ++i;
        } else if (c == u'\n') {
            shown += u'\n';
        } else if (c < 0x20) {
            // TAB, 0x09, becomes U+2409; an LF was taken by the branch above.
            shown += QChar(char16_t(0x2400 + c));
        } else if (c == 0x7F) {
            shown += QChar(char16_t(0x2421));
        } else if (c >= 0x80 && c <= 0x9F) {
            // The bytes Windows-1252 defines here have left the range by decoding (80 is U+20AC);
            // 8D has not, and shows as "<8D>".
            shown += QStringLiteral("<%1>").arg(int(c), 2, 16, QChar(u'0')).toUpper();
        } else {
            shown += QChar(c);
        }
    }
    return shown;
}

const QString& LogGlyph(char byte) {
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t[static_cast<std::size_t>(b)] = LogText(std::string_view(&c, 1));
        }
        return t;
    }();
    // Where char is signed, byte FF would index at -1 without the cast.
    return table[static_cast<unsigned char>(byte)];
}

}  // namespace orvalis::manager
