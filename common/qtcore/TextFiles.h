#pragma once
// Text files written for people to open (saved logs, the CSV export): on
// Windows with CR LF line ends and a UTF-8 byte order mark, so that Notepad
// and spreadsheet tools read "ação" right; elsewhere with LF and no mark.

#include <QByteArray>

#include "text/Windows1252.h"

namespace orvalis::app {

struct TextFileStyle {
    QByteArray lineEnd;
    QByteArray byteOrderMark;

    static TextFileStyle Windows() {
        return {"\r\n", QByteArray(text::kUtf8ByteOrderMark.data(), text::kUtf8ByteOrderMark.size())};
    }
    static TextFileStyle Posix() { return {"\n", {}}; }
    static TextFileStyle ThisSystem() {
#ifdef Q_OS_WIN
        return Windows();
#else
        return Posix();
#endif
    }
};

}  // namespace orvalis::app
