#include "platform/FileLog.h"

#include "platform/LogText.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace orvalis::manager {

bool FileLog::Open(const QString& path, QString* reason) {
    Close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *reason = file_.errorString();
        return false;
    }
    size_ = file_.size();
    lineOpen_ = false;
    if (size_ > 0) {
        QFile last(path);
        if (last.open(QIODevice::ReadOnly) && last.seek(size_ - 1)) lineOpen_ = last.read(1) != "\n";
    }
    const QByteArray& mark = style_.byteOrderMark;
    if (size_ == 0 && !mark.isEmpty()) {
        if (file_.write(mark) != mark.size()) {
            *reason = file_.errorString();
            file_.resize(0);
            Close();
            return false;
        }
        size_ = mark.size();
    }
    return true;
}

void FileLog::Close() {
    if (file_.isOpen()) file_.close();
}

namespace {

// Each byte as the file shows it, in UTF-8; CR and LF are the caller's.
const std::array<QByteArray, 256>& ShownBytes() {
    static const std::array<QByteArray, 256> table = [] {
        std::array<QByteArray, 256> t;
        for (std::size_t b = 0; b < t.size(); ++b) t[b] = LogGlyph(static_cast<char>(b)).toUtf8();
        return t;
    }();
    return table;
}

}  // namespace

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
    const auto& shown = ShownBytes();
    QByteArray out;
    const auto lines = static_cast<qsizetype>(std::count(entry.begin(), entry.end(), '\n')) + 1;
    out.reserve(static_cast<qsizetype>(entry.size()) + lines * (lead.size() + style.lineEnd.size()) + 64);
    out += lead;
    // Runs of printable ASCII go as they are; a line break (CR LF or LF)
    // starts the next line with the lead.
    for (std::size_t i = 0; i < entry.size();) {
        std::size_t run = i;
        while (run < entry.size() && entry[run] >= 0x20 && entry[run] < 0x7F) ++run;
        out.append(entry.data() + i, static_cast<qsizetype>(run - i));
        if (run == entry.size()) break;
        const char c = entry[run];
        if (c == '\n' || (c == '\r' && run + 1 < entry.size() && entry[run + 1] == '\n')) {
            out += style.lineEnd;
            out += lead;
            i = run + (c == '\r' ? 2 : 1);
        } else {
            out += shown[static_cast<unsigned char>(c)];
            i = run + 1;
        }
    }
    out += style.lineEnd;
    return out;
}

bool FileLog::Write(std::string_view entry, std::int64_t timeMs, QString* reason) {
    if (!file_.isOpen()) return false;
    QByteArray lines = Format(entry, timeMs, style_);
    if (lineOpen_) lines.prepend(style_.lineEnd);
    // A short write gives no reason; the next one, writing the rest, either
    // goes on or fails with the system's.
    qint64 done = 0;
    while (done < lines.size()) {
        const qint64 n = file_.write(lines.constData() + done, lines.size() - done);
        if (n <= 0) break;
        done += n;
    }
    if (done < lines.size()) {
        *reason = file_.errorString();
        if (done > 0) file_.resize(size_);
        Close();
        return false;
    }
    size_ += done;
    lineOpen_ = false;
    if (!QFileInfo::exists(file_.fileName())) {
        *reason = QStringLiteral("o arquivo não existe mais");
        Close();
        return false;
    }
    return true;
}

}  // namespace orvalis::manager
