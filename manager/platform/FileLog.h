// The traffic log kept in a file as it goes: every entry appended to the
// file as soon as it is logged, so that a crash or a killed process loses
// nothing already shown. Each line of an entry becomes one line of the file:
// the entry's local time to the millisecond, its kind ("[Info]", "[Txd]" or
// "[Rxd]"), a blank and the line as the log view shows it, in UTF-8. An entry
// that ends in CR LF ends in an empty line, as in the view:
//   2026-12-22 14:03:07.412 [Txd] B91B95;E;1S;L;
//   2026-12-22 14:03:07.412 [Txd]
// On Windows the lines end in CR LF and a new file starts with a UTF-8 byte
// order mark (app::TextFileStyle), elsewhere in LF.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <utility>

#include "app/TextFiles.h"

#include <cstdint>
#include <string_view>

namespace orvalis::manager {

class FileLog {
public:
    explicit FileLog(app::TextFileStyle style = app::TextFileStyle::ThisSystem()) : style_(std::move(style)) {}

    // Opens `path` for appending (creating it, with the style's byte order
    // mark). False with the reason.
    bool Open(const QString& path, QString* reason);
    void Close();
    bool IsOpen() const { return file_.isOpen(); }
    QString Path() const { return file_.fileName(); }

    // Writes one entry through to the system. A write that fails, or a file
    // that is no longer there, closes the log: false with the system's
    // reason. A failed write takes back what it wrote of the entry, so the
    // file ends with a whole line; a file that ends inside a line when opened
    // (cut by a crash, say) gets its next entry on a line of its own.
    bool Write(std::string_view entry, std::int64_t timeMs, QString* reason);
    // The same for an entry given in two pieces (its head and the bytes).
    bool Write(std::string_view head, std::string_view tail, std::int64_t timeMs, QString* reason);

    // The file's lines for one entry.
    static QByteArray Format(std::string_view entry, std::int64_t timeMs,
                             const app::TextFileStyle& style = app::TextFileStyle::ThisSystem());
    static QByteArray Format(std::string_view head, std::string_view tail, std::int64_t timeMs,
                             const app::TextFileStyle& style = app::TextFileStyle::ThisSystem());

private:
    static void AppendFormatted(QByteArray& out, std::string_view head, std::string_view tail, std::int64_t timeMs,
                                const app::TextFileStyle& style);

    app::TextFileStyle style_;
    QByteArray buffer_;  // the entry being written
    QFile file_;
    qint64 size_ = 0;        // where the next entry starts
    bool lineOpen_ = false;  // the file ends inside a line
};

}  // namespace orvalis::manager
