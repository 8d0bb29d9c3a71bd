// The file log's lines for one entry. Each line of the entry becomes one line
// of the file: the entry's local time to the millisecond, its kind
// ("[Info]", "[Txd]" or "[Rxd]"), a blank and the line as the log view shows
// it (LogText), in UTF-8. An entry that ends in CR LF ends in an empty line,
// as in the view:
//   2026-12-22 14:03:07.412 [Txd] B91B95;E;1S;L;
//   2026-12-22 14:03:07.412 [Txd]
// The lines end as the style says: CR LF on Windows, elsewhere LF.
#pragma once

#include "qtcore/TextFiles.h"

#include <QByteArray>

#include <cstdint>
#include <string_view>

namespace orvalis::manager {

QByteArray FileLogLines(std::string_view entry, std::int64_t timeMs,
                        const app::TextFileStyle& style = app::TextFileStyle::ThisSystem());
// The same for an entry given in two pieces (its head and the bytes).
QByteArray FileLogLines(std::string_view head, std::string_view tail, std::int64_t timeMs,
                        const app::TextFileStyle& style = app::TextFileStyle::ThisSystem());
// Appends them to `out`, whose room is used and kept.
void AppendFileLogLines(QByteArray& out, std::string_view head, std::string_view tail, std::int64_t timeMs,
                        const app::TextFileStyle& style);

}  // namespace orvalis::manager
