/*
 * Converts unit by unit through the code page's table, keeping no state between calls.
 */
#include "qtcore/QStringCodePage.h"

#include "text/Windows1252.h"

namespace orvalis::app {

QString FromWindows1252(std::string_view bytes) {
    // One byte gives one UTF-16 unit, so the loop fills every place left uninitialized.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) *out++ = QChar(text::Character1252(static_cast<unsigned char>(b)));
    return text;
}

std::string ToWindows1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) bytes += text::Byte1252(c.unicode());
    return bytes;
}

}  // namespace orvalis::app
