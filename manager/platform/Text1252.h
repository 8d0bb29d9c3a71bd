// Windows-1252 bytes of the core and the QString of the widgets. The code
// page is a table of our own (Latin-1 with the 27 characters of 0x80-0x9F),
// the same on every system: Qt has no such codec where it is built without
// ICU, as on Windows.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace orvalis::manager {

// Every byte becomes one character (the five bytes 1252 leaves undefined
// become the C1 controls of the same number).
QString FromWindows1252(std::string_view bytes);

// Every UTF-16 unit becomes one byte; one that 1252 has no byte for becomes
// "?". A C1 control of an undefined byte goes back to that byte.
std::string ToWindows1252(const QString& text);

// How a log entry looks in the log view. CR LF and a lone LF are line
// breaks; every other byte that would not show is shown, never dropped:
// C0 controls (a lone CR and TAB among them) and DEL as their Unicode control
// pictures (NUL as U+2400 "␀"), the undefined bytes 81, 8D, 8F, 90 and 9D as
// "<81>" and so on. Everything else is decoded as Windows-1252.
QString LogText(std::string_view entry);

} // namespace orvalis::manager
