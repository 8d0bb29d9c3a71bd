#include "platform/FileLog.h"

#include "platform/LogText.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <array>
#include <bit>
#include <cstring>

namespace orvalis::manager {

namespace {
// Entries of this many bytes or more go to the log's threads.
constexpr qsizetype kLongEntry = 4096;
// Bytes waiting for the log's threads at most: Write waits beyond them.
constexpr std::size_t kMostWaiting = 16u << 20;
// Buffers kept for the next entries, their room kept.
constexpr std::size_t kSpareBuffers = 8;

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }
}  // namespace

// The log's two threads and what they are given: one formats the long
// entries, the other writes their lines, so that both go on beside the
// window. The file is the writing thread's while an entry is on its way;
// else Write writes a short entry itself.
struct FileLog::Writer {
    struct Entry {
        QByteArray bytes;
        std::int64_t time = 0;
        bool lineOpen = false;  // the file ends inside a line before it
    };
    std::mutex mutex;
    std::condition_variable toFormat;  // an entry waits, or the threads are to end
    std::condition_variable toWrite;   // lines wait, or the formatting thread has ended
    std::condition_variable idle;      // an entry is done
    std::deque<Entry> entries;         // to be formatted
    std::deque<QByteArray> lines;      // to be written
    std::vector<QByteArray> spare;
    std::size_t waitingBytes = 0;
    bool formatting = false;
    bool writing = false;
    bool stop = false;
    bool formatted = false;  // the formatting thread has ended
    bool failed = false;
    QString reason;
    std::thread formatter;
    std::thread writer;

    bool Idle() const { return entries.empty() && lines.empty() && !formatting && !writing; }
    // A buffer whose room is kept, or a new one; under the mutex.
    QByteArray Spare() {
        QByteArray b;
        if (!spare.empty()) {
            b = std::move(spare.back());
            spare.pop_back();
        }
        b.resize(0);
        return b;
    }
    void Keep(QByteArray&& b) {
        if (spare.size() < kSpareBuffers) spare.push_back(std::move(b));
    }
};

FileLog::FileLog(app::TextFileStyle style) : style_(std::move(style)) {}

FileLog::~FileLog() { Close(); }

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
            file_.close();
            return false;
        }
        size_ = mark.size();
    }
    path_ = path;
    open_ = true;
    writer_ = std::make_unique<Writer>();
    Writer* w = writer_.get();
    w->formatter = std::thread([this, w] {
        for (;;) {
            Writer::Entry entry;
            QByteArray lines;
            {
                std::unique_lock lock(w->mutex);
                w->toFormat.wait(lock, [w] { return w->stop || !w->entries.empty(); });
                if (w->entries.empty()) {
                    w->formatted = true;
                    break;
                }
                entry = std::move(w->entries.front());
                w->entries.pop_front();
                w->formatting = true;
                lines = w->Spare();
            }
            if (entry.lineOpen) lines += style_.lineEnd;
            AppendFormatted(lines, View(entry.bytes), {}, entry.time, style_);
            {
                const std::lock_guard lock(w->mutex);
                w->formatting = false;
                w->waitingBytes += static_cast<std::size_t>(lines.size());
                w->waitingBytes -= static_cast<std::size_t>(entry.bytes.size());
                w->lines.push_back(std::move(lines));
                w->Keep(std::move(entry.bytes));
            }
            w->toWrite.notify_one();
        }
        w->toWrite.notify_one();
    });
    w->writer = std::thread([this, w] {
        for (;;) {
            QByteArray lines;
            bool skip = false;
            {
                std::unique_lock lock(w->mutex);
                w->toWrite.wait(lock, [w] { return w->formatted || !w->lines.empty(); });
                if (w->lines.empty()) return;
                lines = std::move(w->lines.front());
                w->lines.pop_front();
                w->writing = true;
                skip = w->failed;  // the entries after a failed one are not written
            }
            const QString why = skip ? QString() : WriteThrough(lines);
            // Told before Flush can return.
            if (!why.isEmpty() && onFailure) onFailure();
            {
                const std::lock_guard lock(w->mutex);
                w->waitingBytes -= static_cast<std::size_t>(lines.size());
                w->writing = false;
                if (!why.isEmpty()) {
                    w->failed = true;
                    w->reason = why;
                }
                w->Keep(std::move(lines));
            }
            w->idle.notify_all();
        }
    });
    return true;
}

void FileLog::Close() {
    if (writer_) {
        {
            const std::lock_guard lock(writer_->mutex);
            writer_->stop = true;
        }
        writer_->toFormat.notify_one();
        writer_->formatter.join();
        writer_->writer.join();
        writer_.reset();
    }
    if (file_.isOpen()) file_.close();
    open_ = false;
}

bool FileLog::Failed(QString* reason) {
    {
        const std::lock_guard lock(writer_->mutex);
        if (!writer_->failed) return false;
        *reason = writer_->reason;
    }
    Close();
    return true;
}

bool FileLog::Flush(QString* reason) {
    if (!open_) return false;
    {
        std::unique_lock lock(writer_->mutex);
        writer_->idle.wait(lock, [this] { return writer_->Idle(); });
    }
    return !Failed(reason);
}

QString FileLog::WriteThrough(const QByteArray& lines) {
    // A short write gives no reason; the next one, writing the rest, either
    // goes on or fails with the system's.
    qint64 done = 0;
    while (done < lines.size()) {
        const qint64 n = file_.write(lines.constData() + done, lines.size() - done);
        if (n <= 0) break;
        done += n;
    }
    if (done < lines.size()) {
        const QString why = file_.errorString();  // before the resize, which clears it
        if (done > 0) file_.resize(size_);
        return why;
    }
    size_ += done;
    if (!QFileInfo::exists(path_)) return QStringLiteral("o arquivo não existe mais");
    return {};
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

// How many of the first `n` (at most 16) bytes at `p` are printable ASCII
// (20 to 7E) before the first that is not; all `n` may be stored at `o`,
// which has room for 16.
#if defined(__SSE2__)
std::size_t PrintableRun(const char* p, char* o) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
    // Signed: the bytes from 80 on are below 20 too.
    const __m128i bad = _mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(bad));
    return mask ? static_cast<std::size_t>(std::countr_zero(mask)) : 16;
}
constexpr std::size_t kRun = 16;
#else
std::size_t PrintableRun(const char* p, char* o) {
    // A high bit in each byte that is not printable; the lowest one exact (what
    // a borrow marks lies above a byte marked rightly).
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    const auto below = [](std::uint64_t w, std::uint64_t limit) { return (w - kOnes * limit) & ~w & kHighs; };
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    std::memcpy(o, &x, 8);
    if constexpr (std::endian::native != std::endian::little) {
        std::size_t k = 0;
        while (k < 8 && p[k] >= 0x20 && p[k] < 0x7F) ++k;
        return k;
    }
    const std::uint64_t bad = (x & kHighs) | below(x, 0x20) | below(x ^ (kOnes * 0x7F), 1);
    return bad ? static_cast<std::size_t>(std::countr_zero(bad)) / 8 : 8;
}
constexpr std::size_t kRun = 8;
#endif

// Appends the file's lines for an entry's text after its kind to `out`;
// `lead` starts each. Printable ASCII goes as it is, a run at a time, the
// rest as the log view shows it; a line break (CR LF or LF) starts the next
// line with the lead.
void AppendLines(QByteArray& out, std::string_view text, std::string_view lead, std::string_view lineEnd) {
    const Shown& shown = ShownBytes();
    // A line's end and the next one's lead, copied whole from a padded copy.
    constexpr std::size_t kBreakRoom = 64;
    std::array<char, kBreakRoom> breakBytes{};
    const std::size_t breakSize = std::min(kBreakRoom, lineEnd.size() + lead.size());
    const bool breakFits = lineEnd.size() + lead.size() <= kBreakRoom;
    std::memcpy(breakBytes.data(), lineEnd.data(), std::min(lineEnd.size(), kBreakRoom));
    if (breakFits) std::memcpy(breakBytes.data() + lineEnd.size(), lead.data(), lead.size());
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
    const std::size_t slabRoom = (kSlab + 2 * kRun) * widest + kBreakRoom;
    room(text.size() + text.size() / 2 + slabRoom);
    const auto put = [](char* o, std::string_view bytes) {
        std::memcpy(o, bytes.data(), bytes.size());
        return o + bytes.size();
    };
    char* o = put(room(lead.size()), lead);
    used = static_cast<std::size_t>(o - out.data());
    const char* const p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // A slab's worst case, a run stored whole beyond it and a break.
        o = room(slabRoom);
        for (const std::size_t slabEnd = std::min(n, i + kSlab); i < slabEnd;) {
            if (i + kRun <= n) {
                const std::size_t k = PrintableRun(p + i, o);
                o += k;
                i += k;
                if (k == kRun) continue;
            }
            const char c = p[i];
            if (c >= 0x20 && c < 0x7F) {
                *o++ = c;
                ++i;
            } else if (c == '\n' || (c == '\r' && i + 1 < n && p[i + 1] == '\n')) {
                if (breakFits) {
                    std::memcpy(o, breakBytes.data(), kBreakRoom);
                    o += breakSize;
                } else {
                    o = put(put(o, lineEnd), lead);
                }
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
    if (!open_ || Failed(reason)) return false;
    Writer& w = *writer_;
    std::unique_lock lock(w.mutex);
    QByteArray bytes = w.Spare();
    const bool lineOpen = std::exchange(lineOpen_, false);
    if (head.size() + tail.size() < kLongEntry && w.Idle()) {
        // Short, and nothing before it on its way: in the file before Write returns.
        if (lineOpen) bytes += style_.lineEnd;
        AppendFormatted(bytes, head, tail, timeMs, style_);
        const QString why = WriteThrough(bytes);
        w.Keep(std::move(bytes));
        if (why.isEmpty()) return true;
        lock.unlock();
        *reason = why;
        Close();
        return false;
    }
    lock.unlock();
    // Long: the entry's bytes handed over, formatted and written beside the window.
    bytes.resize(static_cast<qsizetype>(head.size() + tail.size()));
    if (!head.empty()) std::memcpy(bytes.data(), head.data(), head.size());
    if (!tail.empty()) std::memcpy(bytes.data() + head.size(), tail.data(), tail.size());
    lock.lock();
    w.idle.wait(lock, [&w] { return w.waitingBytes < kMostWaiting || w.failed; });
    w.waitingBytes += static_cast<std::size_t>(bytes.size());
    w.entries.push_back({std::move(bytes), timeMs, lineOpen});
    lock.unlock();
    w.toFormat.notify_one();
    return true;
}

}  // namespace orvalis::manager
