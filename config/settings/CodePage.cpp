/*
 * Converts whole texts between Windows-1252 bytes and QString, with a codec built for each call so
 * that no state carries over to the next text.
 */
#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace orvalis::config {

QString FromWindows1252(const std::string& bytes) {
    QStringDecoder decode("windows-1252");
    return decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToWindows1252(const QString& text) {
    QStringEncoder encode("windows-1252");
    const QByteArray bytes = encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace orvalis::config
