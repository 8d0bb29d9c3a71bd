// The traffic log kept in a file as it goes: every entry appended to the
// file as it is logged, so that a crash or a killed process loses nothing
// already shown. A short entry is written through to the system before
// Write returns; a long one (a Read's bytes in a flood) is formatted and
// written by two threads of the log's own while the window goes on, in the
// order given, and Flush, which the window calls before it paints, waits
// until it is in the file. The file's lines of an entry: FileLogLines.h. On
// Windows a new file starts with a UTF-8 byte order mark
// (app::TextFileStyle).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <utility>

#include "qtcore/TextFiles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace orvalis::manager {

class FileLog {
public:
    explicit FileLog(app::TextFileStyle style = app::TextFileStyle::ThisSystem());
    ~FileLog();
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    // Opens `path` for appending (creating it, with the style's byte order
    // mark). False with the reason.
    bool Open(const QString& path, QString* reason);
    // Closes the log once every entry given is in the file.
    void Close();
    bool IsOpen() const { return open_; }
    QString Path() const { return path_; }

    // Writes one entry. A write that fails, or a file that is no longer
    // there, closes the log: false with the system's reason, from this call
    // or (for an entry the log's threads wrote) from the next Write or Flush.
    // A failed write takes back what it wrote of the entry, so the file ends
    // with a whole line, and the entries after it are not written; a file
    // that ends inside a line when opened (cut by a crash, say) gets its next
    // entry on a line of its own.
    bool Write(std::string_view entry, std::int64_t timeMs, QString* reason);
    // The same for an entry given in two pieces (its head and the bytes).
    bool Write(std::string_view head, std::string_view tail, std::int64_t timeMs, QString* reason);
    // Waits until every entry given is in the file: false as Write.
    bool Flush(QString* reason);
    // Told, on the log's writing thread, when a write there has failed (Flush, which
    // returns after it, then says why).
    std::function<void()> onFailure;

private:
    struct Writer;
    // Writes `lines` at the end of the file (on whichever thread holds it);
    // an empty string, or why not.
    QString WriteThrough(const QByteArray& lines);
    bool Failed(QString* reason);

    app::TextFileStyle style_;
    QFile file_;
    QString path_;
    bool open_ = false;
    qint64 size_ = 0;        // where the next entry starts
    bool lineOpen_ = false;  // the file ends inside a line
    std::unique_ptr<Writer> writer_;
};

}  // namespace orvalis::manager
