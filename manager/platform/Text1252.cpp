#include "platform/Text1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace orvalis::manager {

QString fromWindows1252(std::string_view bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toWindows1252(const QString& text) {
    QStringEncoder encoder("windows-1252");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // The encoder writes SUB (1A) for what it cannot encode.
        const QByteArray b = c.isSurrogate() ? QByteArray() : encoder.encode(QStringView(&c, 1));
        if (b.size() == 1 && (b[0] != '\x1A' || c == QChar(0x1A)))
            bytes += b[0];
        else
            bytes += '?';
    }
    return bytes;
}

QString logText(std::string_view entry) {
    const QString decoded = fromWindows1252(entry);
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
            shown += QChar(char16_t(0x2400 + c));
        } else if (c == 0x7F) {
            shown += QChar(char16_t(0x2421));
        } else if (c >= 0x80 && c <= 0x9F) {
            shown += QStringLiteral("<%1>").arg(int(c), 2, 16, QChar(u'0')).toUpper();
        } else {
            shown += QChar(c);
        }
    }
    return shown;
}

} // namespace orvalis::manager
