#include "platform/FileLog.h"

#include "platform/LogText.h"

#include <QDateTime>
#include <QFileInfo>

namespace orvalis::manager {

bool FileLog::Open(const QString& path, QString* reason) {
    Close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *reason = file_.errorString();
        return false;
    }
    const QByteArray& mark = style_.byteOrderMark;
    if (file_.size() == 0 && !mark.isEmpty() && file_.write(mark) != mark.size()) {
        *reason = file_.errorString();
        Close();
        return false;
    }
    return true;
}

void FileLog::Close() {
    if (file_.isOpen()) file_.close();
}

QByteArray FileLog::Format(std::string_view entry, std::int64_t timeMs, const app::TextFileStyle& style) {
    const QByteArray time =
        QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    QByteArray kind;
    for (const char* tag : {"[Info] ", "[Txd] ", "[Rxd] "}) {
        if (entry.substr(0, std::char_traits<char>::length(tag)) == tag) {
            kind = QByteArray(tag);
            entry.remove_prefix(static_cast<std::size_t>(kind.size()));
            break;
        }
    }
    const QByteArray lead = time + ' ' + (kind.isEmpty() ? QByteArray() : kind);
    QByteArray out;
    const QByteArray shown = LogText(entry).toUtf8();
    out.reserve(shown.size() + lead.size() + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = shown.indexOf('\n', start);
        out += lead;
        out += QByteArrayView(shown).sliced(start, (lf < 0 ? shown.size() : lf) - start);
        out += style.lineEnd;
        if (lf < 0) break;
        start = lf + 1;
    }
    return out;
}

bool FileLog::Write(std::string_view entry, std::int64_t timeMs, QString* reason) {
    if (!file_.isOpen()) return false;
    const QByteArray lines = Format(entry, timeMs, style_);
    if (file_.write(lines) != lines.size()) {
        *reason = file_.errorString();
        Close();
        return false;
    }
    if (!QFileInfo::exists(file_.fileName())) {
        *reason = QStringLiteral("o arquivo não existe mais");
        Close();
        return false;
    }
    return true;
}

}  // namespace orvalis::manager
