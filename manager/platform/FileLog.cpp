#include "platform/FileLog.h"

#include "platform/LogText.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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
struct Shown {
    std::array<QByteArray, 256> bytes;
    qsizetype widest = 1;
};
const Shown& ShownBytes() {
    static const Shown table = [] {
        Shown t;
        for (std::size_t b = 0; b < t.bytes.size(); ++b) {
            t.bytes[b] = LogGlyph(static_cast<char>(b)).toUtf8();
            t.widest = std::max(t.widest, t.bytes[b].size());
        }
        return t;
    }();
    return table;
}

// The bytes of a word of eight that are not printable ASCII (20 to 7E): a
// high bit in each, and the lowest one exact (what a borrow marks lies
// above a byte marked rightly). Bytes in memory order: the first lowest.
std::uint64_t NotPrintable(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    const auto below = [](std::uint64_t w, std::uint64_t limit) { return (w - kOnes * limit) & ~w & kHighs; };
    return (x & kHighs) | below(x, 0x20) | below(x ^ (kOnes * 0x7F), 1);
}

// Appends the file's lines for an entry's text after its kind to `out`;
// `lead` starts each. Printable ASCII goes as it is, eight bytes at a time,
// the rest as the log view shows it; a line break (CR LF or LF) starts the
// next line with the lead.
void AppendLines(QByteArray& out, std::string_view text, std::string_view lead, std::string_view lineEnd) {
    const Shown& shown = ShownBytes();
    // Output bytes per input byte at most: a glyph, or a break's end and lead.
    const auto widest = std::max(static_cast<std::size_t>(shown.widest), lead.size() + lineEnd.size());
    constexpr std::size_t kSlab = 1024;
    // QByteArray's resize leaves new bytes as they are, and keeps its room
    // when the array shrinks.
    auto used = static_cast<std::size_t>(out.size());
    const auto room = [&](std::size_t n) {
        const auto size = static_cast<std::size_t>(out.size());
        if (used + n > size) out.resize(static_cast<qsizetype>(std::max(used + n, 2 * size)));
        return out.data() + used;
    };
    // Lines of about 100 printable bytes take some 30% more with their leads.
    room(text.size() + text.size() / 2 + (kSlab + 16) * widest);
    const auto put = [](char* o, std::string_view bytes) {
        std::memcpy(o, bytes.data(), bytes.size());
        return o + bytes.size();
    };
    char* o = put(room(lead.size()), lead);
    used = static_cast<std::size_t>(o - out.data());
    const char* const p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // A slab's worst case, and a word stored whole beyond it.
        o = room((kSlab + 16) * widest);
        for (const std::size_t slabEnd = std::min(n, i + kSlab); i < slabEnd;) {
            if constexpr (std::endian::native == std::endian::little) {
                if (i + 8 <= n) {
                    std::uint64_t x;
                    std::memcpy(&x, p + i, 8);
                    const std::uint64_t bad = NotPrintable(x);
                    std::memcpy(o, &x, 8);
                    const std::size_t k = bad ? static_cast<std::size_t>(std::countr_zero(bad)) / 8 : 8;
                    o += k;
                    i += k;
                    if (k == 8) continue;
                }
            }
            const char c = p[i];
            if (c >= 0x20 && c < 0x7F) {
                *o++ = c;
                ++i;
            } else if (c == '\n' || (c == '\r' && i + 1 < n && p[i + 1] == '\n')) {
                o = put(put(o, lineEnd), lead);
                i += c == '\r' ? 2 : 1;
            } else {
                const QByteArray& glyph = shown.bytes[static_cast<unsigned char>(c)];
                o = put(o, std::string_view(glyph.constData(), static_cast<std::size_t>(glyph.size())));
                ++i;
            }
        }
        used = static_cast<std::size_t>(o - out.data());
    }
    o = put(room(lineEnd.size()), lineEnd);
    out.resize(o - out.data());
}

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

}  // namespace

QByteArray FileLog::Format(std::string_view entry, std::int64_t timeMs, const app::TextFileStyle& style) {
    return Format(entry, {}, timeMs, style);
}

QByteArray FileLog::Format(std::string_view head, std::string_view tail, std::int64_t timeMs,
                           const app::TextFileStyle& style) {
    QByteArray out;
    AppendFormatted(out, head, tail, timeMs, style);
    return out;
}

void FileLog::AppendFormatted(QByteArray& out, std::string_view head, std::string_view tail, std::int64_t timeMs,
                              const app::TextFileStyle& style) {
    const QByteArray time =
        QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    const auto kindOf = [](std::string_view& text) -> std::string_view {
        for (const std::string_view tag : {"[Info] ", "[Txd] ", "[Rxd] "}) {
            if (text.substr(0, tag.size()) == tag) {
                text.remove_prefix(tag.size());
                return tag;
            }
        }
        return {};
    };
    std::string_view kind = kindOf(head);
    // The text after the kind in one piece: the tail alone where the head is
    // just the kind (a Read's bytes, never copied), else both put together.
    std::string whole;
    if (!tail.empty() && !head.empty()) {
        whole.assign(head).append(tail);
        head = whole;
        if (kind.empty()) kind = kindOf(head);  // a head that held part of a kind
    } else if (!tail.empty()) {
        head = tail;
    }
    const std::string lead = time.toStdString() + ' ' + std::string(kind);
    AppendLines(out, head, lead, View(style.lineEnd));
}

bool FileLog::Write(std::string_view entry, std::int64_t timeMs, QString* reason) {
    return Write(entry, {}, timeMs, reason);
}

bool FileLog::Write(std::string_view head, std::string_view tail, std::int64_t timeMs, QString* reason) {
    if (!file_.isOpen()) return false;
    // One buffer for every entry: its room stays, and is not paged in again.
    QByteArray& lines = buffer_;
    lines.resize(0);
    if (lineOpen_) lines += style_.lineEnd;
    AppendFormatted(lines, head, tail, timeMs, style_);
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
