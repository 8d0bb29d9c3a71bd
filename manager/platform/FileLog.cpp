#include "platform/FileLog.h"

#include "platform/FileLogLines.h"

#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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
            AppendFileLogLines(lines, View(entry.bytes), {}, entry.time, style_);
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
        AppendFileLogLines(bytes, head, tail, timeMs, style_);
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
