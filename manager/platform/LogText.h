// How a log entry (Windows-1252 bytes) looks in the log view and in the
// file log.
#pragma once

#include <QString>

#include <string_view>

namespace orvalis::manager {

// CR LF and a lone LF are line breaks; every other byte that would not show
// is shown, never dropped: C0 controls (a lone CR and TAB among them) and DEL
// as their Unicode control pictures (NUL as U+2400 "␀"), the undefined bytes
// 81, 8D, 8F, 90 and 9D as "<81>" and so on. Everything else is decoded as
// Windows-1252 (qtcore/QStringCodePage.h).
QString LogText(std::string_view entry);
// One byte alone as LogText shows it (a CR as a lone one, an LF as a break).
const QString& LogGlyph(char byte);

}  // namespace orvalis::manager
